// The busiest parts of the PDF export of invoices: new invoice lines turned into glyphs,
// and page coordinates turned into text. The whole month-end run is measured by
// bench/invoices_vs_reportlab.py. Run the release flavour: build/release/bin/output_pdf_bench.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "output/frxExportPDF_writer.h"
#include "output/frxPDFFont.h"
#include "platform/CodePage.h"

namespace {

// Lines met for the first time, as most amounts, names and numbers of an invoice are.
void BM_NewInvoiceLinesToGlyphs(benchmark::State& state) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 1000; ++i) {
    lines.push_back(codepage::Utf8ToWide("Mąka pszenna typ " + std::to_string(450 + i) + ", worek 25 kg"));
    lines.push_back(codepage::Utf8ToWide(std::to_string(i * 37 % 10000) + " " + std::to_string(100 + i % 900) +
                                         "," + std::to_string(10 + i % 90) + " zł"));
  }
  TFont font;
  font.Name = "Arial";
  for (auto _ : state) {
    TfrxPDFFont pdf(font, 0);
    int64_t advance = 0;
    for (const std::u16string& line : lines) advance += pdf.TextToGlyphs(line, false).Advance;
    benchmark::DoNotOptimize(advance);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_NewInvoiceLinesToGlyphs)->Unit(benchmark::kMicrosecond);

void BM_PageCoordinatesAsText(benchmark::State& state) {
  std::vector<double> values;
  for (int i = 0; i < 1000; ++i) values.push_back(28.35 + i * 0.7517);
  char text[kPdfNumberMaxChars + 1];
  for (auto _ : state) {
    size_t length = 0;
    for (double v : values) length += static_cast<size_t>(PutPdfNumber(text, v) - text);
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_PageCoordinatesAsText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
