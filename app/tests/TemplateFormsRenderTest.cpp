// Templates as users keep them, run by the job runner over the sample data file: a
// newer-version invoice (collections and display formats as child elements, newer
// properties), a dot-matrix delivery note, a title with gradients and a template with
// classes this system does not have. Each prepares and gives a PDF with its texts.
#include <QProcess>

#include <cstdlib>
#include <span>
#include <vector>

#include "PdfTools.h"
#include "TempFolder.h"
#include "gtest/gtest.h"
#include "platform/Picture.h"

namespace {

struct Rendered {
  int exitCode = -1;
  std::string pdf, out, err;
};

Rendered Render(const TempFolder& folder, const std::string& fixture) {
  const std::string source = TAVREL_SOURCE_DIR;
  const std::string dir = folder.Folder().substr(0, folder.Folder().size() - 1);
  QProcess process;
  process.start(TAVREL_RENDER, {"--template", QString::fromStdString(source + "/report/tests/fixtures/" + fixture),
                                "--data", QString::fromStdString(source + "/samples/faktura/fv_2026_0012.txt"),
                                "--action", "pdf", "--out", QString::fromStdString(dir), "--errors"});
  Rendered r;
  if (!process.waitForFinished(60000)) return r;
  r.exitCode = process.exitCode();
  r.out = process.readAllStandardOutput().toStdString();
  r.err = process.readAllStandardError().toStdString();
  r.pdf = r.out.substr(0, r.out.find('\n'));
  return r;
}

TEST(TemplateFormsRender, EachFormPreparesToAPdfWithItsTexts) {
  struct Case {
    const char* fixture;
    std::vector<const char*> texts;
  };
  const std::vector<Case> cases = {
      {"faktura_nowsza.fr3",
       {"Piekarnia Kłos sp. z o.o., ul. Młyńska 7", "Faktura VAT nr FV 12/12/2026", "Nabywca: Hurtownia Morwa sp. j.",
        "Dostawa: Transport sprzedawcy", "Chleb żytni na zakwasie 500 g", "504,00", "Próbka formatu: 200,00",
        "Faktura VAT nr FV 13/12/2026"}},
      {"wz_iglowa.fr3",
       {"WZ – wydanie zewnętrzne do FV 12/12/2026", "Odbiorca: Hurtownia Morwa sp. j.",
        "Chleb żytni na zakwasie 500 g", "120 szt.", "504,00", "Strona 1"}},
      {"tytul_gradient.fr3", {"Cennik pieczywa – grudzień 2026", "Chleb żytni na zakwasie 500 g", "4,20 zł"}},
      {"sprzedaz_nieznane_klasy.fr3",
       {"Zestawienie sprzedaży – Piekarnia Kłos", "Dokument FV 12/12/2026", "Koniec zestawienia"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TempFolder out;
    const Rendered r = Render(out, c.fixture);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(r.pdf, "", check)) << check;
    const std::string text = PdfText(r.pdf);
    for (const char* expected : c.texts) EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

// The dot-matrix note is set in the fixed-pitch face, its columns on the character
// grid; printer control codes never reach the page.
TEST(TemplateFormsRender, DotMatrixNoteIsFixedPitchOnTheGrid) {
  TempFolder out;
  const Rendered r = Render(out, "wz_iglowa.fr3");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string fonts = RunTool("pdffonts " + Quoted(r.pdf)).Output;
  EXPECT_NE(fonts.find("Courier New,Bold"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("Arial"), std::string::npos) << fonts;
  const std::string text = PdfText(r.pdf);
  EXPECT_EQ(text.find("#27"), std::string::npos);
  // Two rows of items start their names in the same column.
  const size_t first = text.find("Chleb żytni"), second = text.find("Bułka kajzerka");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(first - text.rfind('\n', first), second - text.rfind('\n', second)) << text;
}

// The gradients go out as vector fills (no picture in the file) and show their colours:
// light yellow at the title's left, orange at its right.
TEST(TemplateFormsRender, GradientTitleIsFilledFromColourToColour) {
  TempFolder out;
  const Rendered r = Render(out, "tytul_gradient.fr3");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(RunTool("pdfimages -list " + Quoted(r.pdf)).Output.find("jpeg"), std::string::npos);
  ASSERT_EQ(RunTool("pdftoppm -r 24 -png -f 1 -l 1 -singlefile " + Quoted(r.pdf) + " " +
                    Quoted(out.Folder() + "strona"))
                .Status,
            0);
  const std::string png = out.Read("strona.png");
  const TRasterImage page = DecodePng(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
  auto near = [](TColor a, TColor b) {
    return std::abs(RedOf(a) - RedOf(b)) <= 12 && std::abs(GreenOf(a) - GreenOf(b)) <= 12 &&
           std::abs(BlueOf(a) - BlueOf(b)) <= 12;
  };
  // The title lies 10 mm from the paper's edges: at 24 dpi from (9.5, 9.5), 180 x 22.5.
  EXPECT_TRUE(near(page.Pixel(11, 12), RGBColor(0xFF, 0xFF, 0xCC))) << std::hex << page.Pixel(11, 12);
  EXPECT_TRUE(near(page.Pixel(160, 12), RGBColor(0xD4, 0x7F, 0x21))) << std::hex << page.Pixel(160, 12);
  EXPECT_TRUE(near(page.Pixel(100, 30), RGBColor(0xE6, 0xB3, 0x66))) << std::hex << page.Pixel(100, 30);
}

}  // namespace
