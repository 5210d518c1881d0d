// PDF files written from pages of report views, checked as a user would check them
// (qpdf, pdftotext, pdffonts) and by the bytes that must be there.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "GuiTestApp.h"
#include "PdfTools.h"
#include "output/frxExportPDF_document.h"
#include "output/frxExportPDF_writer.h"
#include "platform/CodePage.h"
#include "platform/Stream.h"
#include "report/frxClassBand.h"
#include "report/frxClassGradient.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassReport.h"
#include "report/frxClassShapes.h"

namespace fs = std::filesystem;

namespace {

std::u16string W(const char* utf8) { return codepage::Utf8ToWide(utf8); }

// One A4 page of a delivery note of "Hurtownia Morwa": a title, two rows, a total in a
// frame, a rule and a filled rectangle.
class PdfDocumentTest : public ::testing::Test {
 protected:
  PdfDocumentTest() {
    page = new TfrxReportPage(&report);
    page->SetName("Page1");
    page->SetPaperWidth(210);
    page->SetPaperHeight(297);
    page->SetLeftMargin(10);
    page->SetTopMargin(10);
    // Where the export walk puts a page: at its margins.
    page->SetLeft(10 * 3.77953);
    page->SetTop(10 * 3.77953);
    band = new TfrxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 0, 718, 400);
    title = Memo("Title", 0, 0, 500, 24, "Dowód dostawy WZ 7/2026 – Hurtownia Morwa");
    TFont bold = title->Font();
    bold.Style = fsBold;
    bold.Size = 14;
    title->SetFont(bold);
    Memo("Row1", 0, 40, 400, 20, "1. Mąka pszenna typ 650, 25 kg");
    Memo("Row2", 0, 60, 400, 20, "2. Cukier biały – 50 kg");
    total = Memo("Total", 420, 100, 200, 24, "Razem: 1 234,56 zł");
    total->SetHAlign(haRight);
    total->Frame().SetTyp(15);
    rule = new TfrxLineView(band);
    rule->SetName("Rule");
    rule->SetBounds(0, 90, 718, 0);
    box = new TfrxShapeView(band);
    box->SetName("Box");
    box->SetBounds(0, 140, 100, 40);
  }

  TfrxMemoView* Memo(const char* name, double l, double t, double w, double h, const char* text) {
    auto* m = new TfrxMemoView(band);
    m->SetName(name);
    m->SetBounds(l, t, w, h);
    m->SetText(W(text));
    return m;
  }

  // Writes the page (the page's objects in order) and returns the file's path.
  std::string Export(const TfrxPDFSettings& settings, const std::string& name = "test.pdf") {
    const fs::path path = folder / name;
    TFileStream out(path.string(), TFileMode::Create);
    TfrxPDFDocument doc(out, settings, &report);
    doc.BeginPage(*page, 0);
    doc.ExportItem(*band);
    for (TfrxComponent* object : band->Objects()) doc.ExportItem(*object);
    doc.EndPage();
    doc.Finish();
    return path.string();
  }

  std::string Folder(const std::string& name) const { return (folder / name).string(); }

  static std::string Bytes(const std::string& path) {
    TFileStream in(path, TFileMode::OpenRead);
    std::string bytes(static_cast<size_t>(in.Size()), '\0');
    in.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
  }

  static TfrxPDFSettings Plain() {
    TfrxPDFSettings s;
    s.Compressed = false;
    s.EmbeddedFonts = false;
    s.DocumentId = std::array<uint8_t, 16>{0xde, 0xad, 0xbe, 0xef};
    return s;
  }

  void SetUp() override {
    EnsureGuiApp();  // views drawn as pictures draw their text through Qt
    folder = fs::temp_directory_path() / ("tavrel_pdf_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  TfrxReport report;
  TfrxReportPage* page = nullptr;
  TfrxBand* band = nullptr;
  TfrxMemoView* title = nullptr;
  TfrxMemoView* total = nullptr;
  TfrxLineView* rule = nullptr;
  TfrxShapeView* box = nullptr;
  fs::path folder;
};

TEST_F(PdfDocumentTest, FilePassesQpdfAndGivesBackTheTextsWithDiacritics) {
  TfrxPDFSettings settings;  // compressed, fonts embedded
  const std::string path = Export(settings);
  std::string check;
  EXPECT_TRUE(QpdfCheckClean(path, "", check)) << check;

  const std::string text = PdfText(path);
  const size_t titleAt = text.find("Dowód dostawy WZ 7/2026 – Hurtownia Morwa");
  const size_t row1 = text.find("1. Mąka pszenna typ 650, 25 kg");
  const size_t row2 = text.find("2. Cukier biały – 50 kg");
  EXPECT_NE(titleAt, std::string::npos) << text;
  EXPECT_LT(titleAt, row1);
  EXPECT_LT(row1, row2);
  EXPECT_NE(row2, std::string::npos) << text;
  EXPECT_NE(text.find("Razem: 1 234,56 zł"), std::string::npos) << text;

  const std::string fonts = RunTool("pdffonts " + Quoted(path)).Output;
  // Two faces: Arial and Arial,Bold, each CID TrueType, embedded, with a Unicode map.
  EXPECT_NE(fonts.find("Arial,Bold"), std::string::npos) << fonts;
  int rows = 0;
  for (size_t at = fonts.find("CID TrueType"); at != std::string::npos; at = fonts.find("CID TrueType", at + 1)) {
    const std::string row = fonts.substr(at, fonts.find('\n', at) - at);
    EXPECT_NE(row.find("Identity-H       yes no  yes"), std::string::npos) << row;
    ++rows;
  }
  EXPECT_EQ(rows, 2) << fonts;
}

TEST_F(PdfDocumentTest, StructureOfAnUnencryptedFile) {
  const std::string bytes = Bytes(Export(Plain()));
  EXPECT_EQ(bytes.rfind("%PDF-1.5\r\n", 0), 0u);
  EXPECT_NE(bytes.find("/MediaBox [0 0 595.50 842.25 ]"), std::string::npos);
  EXPECT_EQ(bytes.find("/Encrypt"), std::string::npos);
  EXPECT_NE(bytes.find("/ID [<deadbeef000000000000000000000000><deadbeef000000000000000000000000>]"),
            std::string::npos);
  EXPECT_NE(bytes.find("/PageMode /UseNone"), std::string::npos);
  EXPECT_NE(bytes.find("/PrintScaling /None"), std::string::npos);
  EXPECT_EQ(bytes.find("/FontFile2"), std::string::npos);
  // The shape has no fill: stroked only.
  EXPECT_NE(bytes.find(" re\r\nS\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find(" re\r\nB\r\n"), std::string::npos);
  // No JPEG image: nothing here needs one.
  EXPECT_EQ(bytes.find("BI\r\n"), std::string::npos);
  std::string check;
  EXPECT_TRUE(QpdfCheckClean(Folder("test.pdf"), "", check)) << check;
}

TEST_F(PdfDocumentTest, FilledShapeIsFilledAndStroked) {
  box->SetColor(RGBColor(255, 255, 0));
  const std::string bytes = Bytes(Export(Plain()));
  EXPECT_NE(bytes.find("1 1 0 rg\r\n"), std::string::npos);
  EXPECT_NE(bytes.find(" re\r\nB\r\n"), std::string::npos);
}

TEST_F(PdfDocumentTest, OutlineOnWithoutEntries) {
  TfrxPDFSettings settings = Plain();
  settings.Outline = true;
  const std::string bytes = Bytes(Export(settings));
  EXPECT_NE(bytes.find("/PageMode /UseOutlines"), std::string::npos);
  EXPECT_EQ(bytes.find("/Outlines"), std::string::npos);
}

TEST_F(PdfDocumentTest, TaggedMemoIsAPictureOnlyWithHtmlTags) {
  TfrxMemoView* tagged = Memo("Tagged", 0, 200, 300, 20, "<b>Uwaga:</b> towar wydano");
  tagged->SetAllowHTMLTags(true);
  TfrxPDFSettings settings = Plain();
  const std::string asImage = Bytes(Export(settings, "image.pdf"));
  EXPECT_NE(asImage.find("BI\r\n/W 903\r\n/H 63\r\n/CS /RGB\r\n/BPC 8\r\n/I true\r\n/F [/DCT]\r\nID\r\n"),
            std::string::npos);
  std::string check;
  EXPECT_TRUE(QpdfCheckClean(Folder("image.pdf"), "", check)) << check;
  EXPECT_EQ(PdfText(Folder("image.pdf")).find("towar wydano"), std::string::npos);

  settings.HTMLTags = false;
  const std::string asText = Bytes(Export(settings, "text.pdf"));
  EXPECT_EQ(asText.find("BI\r\n"), std::string::npos);
  EXPECT_NE(PdfText(Folder("text.pdf")).find("Uwaga: towar wydano"), std::string::npos);
}

TEST_F(PdfDocumentTest, HugePictureViewIsDrawnAtALowerScale) {
  TfrxMemoView* hatched = Memo("Hatched", 0, 200, 60000, 40000, "Siatka");
  hatched->SetBrushStyle(bsCross);
  const std::string bytes = Bytes(Export(Plain()));
  const size_t at = bytes.find("BI\r\n/W ");
  ASSERT_NE(at, std::string::npos);
  const long width = std::atol(bytes.c_str() + at + 7);
  const long height = std::atol(bytes.c_str() + bytes.find("/H ", at) + 3);
  EXPECT_GT(width, 1000);
  EXPECT_LE(width * height, 16L * 1024 * 1024);
  EXPECT_NEAR(static_cast<double>(width) / height, 1.5, 0.01);
}

TEST_F(PdfDocumentTest, RightToLeftMemoShowsVisualAndCopiesLogical) {
  TfrxMemoView* hebrew = Memo("Hebrew", 0, 220, 300, 20, "שלום עולם");
  hebrew->SetRTLReading(true);
  hebrew->SetHAlign(haRight);
  const std::string path = Export(TfrxPDFSettings{});
  const std::string text = PdfText(path, "");
  EXPECT_NE(text.find("שלום עולם"), std::string::npos) << text;
}

TEST_F(PdfDocumentTest, PasswordProtectedFile) {
  const struct {
    TfrxPDFEncBits flags;
    int p;
    const char* printLine;
  } cases[] = {{kAllPDFPermissions, -4, "print low resolution: allowed"},
               {kAllPDFPermissions & ~(1 << ePrint), -8, "print low resolution: not allowed"}};
  for (const auto& c : cases) {
    TfrxPDFSettings settings;
    settings.UserPassword = "tajne";
    settings.EmbeddedFonts = false;  // taken from EmbedFontsIfProtected
    settings.ProtectionFlags = c.flags;
    const std::string path = Export(settings);
    const std::string bytes = Bytes(path);
    EXPECT_NE(bytes.find("/P " + std::to_string(c.p) + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("/FontFile2"), std::string::npos);
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, "tajne", check)) << check;
    EXPECT_NE(RunTool("qpdf --check --password=zle " + Quoted(path)).Status, 0);
    const std::string encryption = RunTool("qpdf --show-encryption --password=tajne " + Quoted(path)).Output;
    EXPECT_NE(encryption.find("P = " + std::to_string(c.p)), std::string::npos) << encryption;
    EXPECT_NE(encryption.find(c.printLine), std::string::npos) << encryption;
    EXPECT_NE(PdfText(path, "-upw tajne").find("Razem: 1 234,56 zł"), std::string::npos);
  }
}

TEST_F(PdfDocumentTest, SubsetFontsKeepTextAndShrinkTheFile) {
  TfrxPDFSettings whole;
  TfrxPDFSettings subset;
  subset.SubsetFonts = true;
  const std::string wholePath = Export(whole, "whole.pdf");
  const std::string subsetPath = Export(subset, "subset.pdf");
  EXPECT_LT(fs::file_size(subsetPath) * 5, fs::file_size(wholePath));
  std::string check;
  EXPECT_TRUE(QpdfCheckClean(subsetPath, "", check)) << check;
  EXPECT_NE(PdfText(subsetPath).find("2. Cukier biały – 50 kg"), std::string::npos);
  const std::string fonts = RunTool("pdffonts " + Quoted(subsetPath)).Output;
  EXPECT_NE(fonts.find("+Arial,Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Identity-H       yes yes yes"), std::string::npos) << fonts;
}

// Numbers keep "." in a locale whose decimal separator is a comma (Polish, made here
// with localedef so that the test needs no installed locale).
TEST_F(PdfDocumentTest, CommaLocaleStillWritesPoints) {
  const fs::path locales = folder / "locales";
  fs::create_directories(locales);
  if (RunTool("localedef -i pl_PL -f UTF-8 " + Quoted((locales / "pl_PL.UTF-8").string())).Status != 0)
    GTEST_SKIP() << "localedef cannot make pl_PL here";
  setenv("LOCPATH", locales.c_str(), 1);
  const std::string saved = setlocale(LC_ALL, nullptr);
  ASSERT_NE(setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  EXPECT_STREQ(probe, "2,5");  // the locale is really in force
  const std::string bytes = Bytes(Export(Plain()));
  setlocale(LC_ALL, saved.c_str());
  unsetenv("LOCPATH");
  EXPECT_NE(bytes.find("/MediaBox [0 0 595.50 842.25 ]"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n0.75 w\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find(",50 "), std::string::npos);
}

// Counts the occurrences of `what` in `text`.
size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A gradient goes out as vector fills, one per step from the begin to the end colour
// (one step per point across, 75 for a view 100 pixels wide), clipped to the view.
TEST_F(PdfDocumentTest, GradientIsFilledInStepsFromColourToColour) {
  auto* gradient = new TfrxGradientView(band);
  gradient->SetName("Gradient");
  gradient->SetBounds(0, 200, 100, 30);
  gradient->SetBeginColor(RGBColor(255, 0, 0));
  gradient->SetEndColor(RGBColor(0, 0, 255));
  const std::string bytes = Bytes(Export(Plain()));
  EXPECT_EQ(bytes.find("BI\r\n"), std::string::npos);
  const size_t first = bytes.find("1 0 0 rg\r\n"), last = bytes.find("0 0 1 rg\r\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
  EXPECT_EQ(CountOf(bytes.substr(first), " re\r\nf\r\n"), 75u);

  gradient->SetStyle(gsElliptic);
  const std::string elliptic = Bytes(Export(Plain(), "elliptic.pdf"));
  EXPECT_EQ(CountOf(elliptic, " c\r\n"), 4 * 38u);  // four curves for each of the 38 ellipses
  std::string check;
  EXPECT_TRUE(QpdfCheckClean(Folder("elliptic.pdf"), "", check)) << check;
}

// A memo's box goes out before its text, in this order: the saved state, the clip (with
// room for the frame and the shadow), the shadow, the fill, the frame.
TEST_F(PdfDocumentTest, MemoBoxIsClipShadowFillAndFrameInOrder) {
  const double l = total->AbsLeft(), t = total->AbsTop(), w = total->Width(), h = total->Height();
  const double pageTop = page->Height() * 0.75 - 10 * 0.05;
  auto n = [](double v) { return PdfNumber(v) + " "; };
  auto x = [&](double px) { return n(px * 0.75 + 10 * 0.05); };
  auto y = [&](double px) { return n(pageTop - px * 0.75); };
  // All four sides alike: the dash and width are set once.
  const std::string frame = "0 0 0 RG\r\n[] 0 d\r\n0.75 w\r\n" + x(l) + y(t) + "m\r\n" + x(l + w) + y(t) +
                            "l\r\nS\r\n" + x(l + w) + y(t) + "m\r\n" + x(l + w) + y(t + h) + "l\r\nS\r\n" + x(l) +
                            y(t + h) + "m\r\n" + x(l + w) + y(t + h) + "l\r\nS\r\n" + x(l) + y(t) + "m\r\n" + x(l) +
                            y(t + h) + "l\r\nS\r\n";
  const std::string fill = "1 0 0 rg\r\n" + x(l) + y(t + h) + n(w * 0.75) + n(h * 0.75) + "re\r\nf\r\n";
  const std::string shadow = "0 0 1 rg\r\n0 0 1 RG\r\n" + x(l + w) + y(t + h + 4) + n(3) + n(h * 0.75) +
                             "re\r\nB\r\n" + x(l + 4) + y(t + h + 4) + n(w * 0.75) + n(3) + "re\r\nB\r\n";
  auto clip = [&](double fw, double sw) {
    return x(l - fw) + y(t + h + fw + sw) + n((w + 2 * fw + sw) * 0.75) + n((h + 2 * fw + sw) * 0.75) +
           "re\r\nW\r\nn\r\n";
  };
  const struct {
    const char* name;
    bool clipped, framed, filled, shadowed;
    std::string box;
  } cases[] = {
      {"framed", true, true, false, false, "q\r\n" + clip(1, 0) + frame},
      {"framed, not clipped", false, true, false, false, "q\r\n" + frame},
      {"filled", true, false, true, false, "q\r\n" + clip(0, 0) + fill},
      {"filled and framed", true, true, true, false, "q\r\n" + clip(1, 0) + fill + frame},
      {"all", true, true, true, true, "q\r\n" + clip(1, 4) + shadow + fill + frame},
      {"shadow only", false, false, false, true, "q\r\n" + shadow},
      {"nothing", false, false, false, false, "q\r\n"},
  };
  for (const auto& c : cases) {
    total->SetClipped(c.clipped);
    total->Frame().SetTyp(c.framed ? 15 : 0);
    total->SetColor(c.filled ? RGBColor(255, 0, 0) : clTransparent);
    total->Frame().SetDropShadow(c.shadowed);
    total->Frame().SetShadowWidth(4);
    total->Frame().SetShadowColor(RGBColor(0, 0, 255));
    const std::string bytes = Bytes(Export(Plain(), std::string("box_") + std::to_string(&c - cases) + ".pdf"));
    // The total's text follows its box at once.
    EXPECT_NE(bytes.find(c.box + "/F"), std::string::npos) << c.name << "\n" << c.box << "\n" << bytes;
  }
}

// A memo that is not clipped may write beyond its bounds: no clipping path for it.
TEST_F(PdfDocumentTest, OnlyClippedMemosAreClipped) {
  const size_t clipped = CountOf(Bytes(Export(Plain(), "clipped.pdf")), "W\r\nn\r\n");
  total->SetClipped(false);
  EXPECT_EQ(CountOf(Bytes(Export(Plain(), "unclipped.pdf")), "W\r\nn\r\n"), clipped - 1);
}

// The content streams of a file written without compression, in page order (the fonts
// are not embedded: no other stream holds drawing operators).
std::vector<std::string> ContentStreams(const std::string& bytes) {
  std::vector<std::string> streams;
  const std::string open = "stream\r\n", close = "\r\nendstream";
  for (size_t at = bytes.find(open); at != std::string::npos; at = bytes.find(open, at)) {
    at += open.size();
    const size_t end = bytes.find(close, at);
    if (end == std::string::npos) break;
    const std::string stream = bytes.substr(at, end - at);
    if (stream.find("q\r\n") != std::string::npos) streams.push_back(stream);
    at = end + close.size();
  }
  return streams;
}

// Memos at one place with one look take their box operators (clip, shadow, fill, frame)
// kept from an earlier page. A page met again must give the bytes a fresh document
// gives it, and so must a page whose memos each differ from the kept ones in one thing
// (place, size, a part of the frame, the shadow, the fill, the clipping), or the same
// page placed otherwise on the paper.
TEST_F(PdfDocumentTest, MemoBoxesKeptFromPageToPageAreThoseOfAFreshDocument) {
  const TColor colors[] = {clBlack, RGBColor(255, 0, 0), RGBColor(0, 0, 255), RGBColor(200, 200, 200), clTransparent};
  const double widths[] = {0.5, 1, 2};
  auto sides = [](TfrxMemoView& m) {
    return std::array<TfrxFrameLine*, 4>{&m.Frame().LeftLine(), &m.Frame().TopLine(), &m.Frame().RightLine(),
                                         &m.Frame().BottomLine()};
  };
  auto randomLook = [&](TfrxMemoView& m, std::mt19937& rng) {
    auto color = [&] { return colors[rng() % std::size(colors)]; };
    auto width = [&] { return widths[rng() % std::size(widths)]; };
    auto style = [&] { return static_cast<TfrxFrameStyle>(rng() % 5); };
    const double lefts[] = {0, 10.5, 120, 333.25};
    m.SetBounds(lefts[rng() % std::size(lefts)], 150 + 20 * (rng() % 10), 40 + rng() % 200, 18 + rng() % 3);
    m.SetClipped(rng() % 3 != 0);
    m.SetColor(color());
    m.Frame().SetTyp(static_cast<TfrxFrameTypes>(rng() % 16));
    m.Frame().SetWidth(width());
    m.Frame().SetColor(color() == clTransparent ? clBlack : color());
    m.Frame().SetStyle(style());
    if (rng() % 2 == 0)
      for (TfrxFrameLine* side : sides(m)) {
        side->SetColor(color());
        side->SetStyle(style());
        side->SetWidth(width());
      }
    m.Frame().SetDropShadow(rng() % 2 == 0);
    m.Frame().SetShadowWidth(width() * 2);
    m.Frame().SetShadowColor(color());
  };
  auto changeOne = [&](TfrxMemoView& m, std::mt19937& rng) {
    TfrxFrameLine& side = *sides(m)[rng() % 4];
    auto other = [](TColor c) { return c == clBlack ? RGBColor(0, 128, 0) : clBlack; };
    // The frame's own colour or width, the sides' kept (setting the frame's sets theirs).
    auto frameAlone = [&](auto set) {
      std::array<TfrxFrameLine, 4> kept = {*sides(m)[0], *sides(m)[1], *sides(m)[2], *sides(m)[3]};
      set();
      for (size_t i = 0; i < 4; ++i) *sides(m)[i] = kept[i];
    };
    switch (rng() % 15) {
      case 0: m.SetLeft(m.Left() + 0.5); break;
      case 1: m.SetTop(m.Top() + 0.25); break;
      case 2: m.SetWidth(m.Width() + 1); break;
      case 3: m.SetHeight(m.Height() + 1); break;
      case 4: m.SetClipped(!m.Clipped()); break;
      case 5: m.SetColor(m.Color() == clTransparent ? RGBColor(1, 2, 3) : clTransparent); break;
      case 6: m.Frame().SetTyp(static_cast<TfrxFrameTypes>(m.Frame().Typ() ^ (1 << (rng() % 4)))); break;
      case 7: frameAlone([&] { m.Frame().SetColor(other(m.Frame().Color())); }); break;
      case 8: side.SetColor(other(side.Color())); break;
      case 9: side.SetStyle(side.Style() == fsSolid ? fsDot : fsSolid); break;
      case 10: side.SetWidth(side.Width() + 0.5); break;
      case 11: m.Frame().SetDropShadow(!m.Frame().DropShadow()); break;
      case 12: frameAlone([&] { m.Frame().SetWidth(m.Frame().Width() + 1); }); break;
      case 13: m.Frame().SetShadowWidth(m.Frame().ShadowWidth() + 1); break;
      default: m.Frame().SetShadowColor(other(m.Frame().ShadowColor())); break;
    }
  };
  std::vector<TfrxMemoView*> memos;
  for (int i = 0; i < 30; ++i) memos.push_back(Memo(("Cell" + std::to_string(i)).c_str(), 0, 0, 10, 10, "12,50"));
  // A page: its placing on the paper, then its memos' looks from `seed`, changed or not.
  struct TPage {
    double LeftMargin = 10, TopMargin = 10, PaperHeight = 297;
    bool Changed = false;
  };
  auto contents = [&](uint32_t seed, const std::vector<TPage>& pages, const std::string& name) {
    const fs::path path = folder / name;
    {
      TFileStream out(path.string(), TFileMode::Create);
      TfrxPDFDocument doc(out, Plain(), &report);
      for (size_t n = 0; n < pages.size(); ++n) {
        page->SetLeftMargin(pages[n].LeftMargin);
        page->SetTopMargin(pages[n].TopMargin);
        page->SetPaperHeight(pages[n].PaperHeight);
        std::mt19937 rng(seed);
        for (TfrxMemoView* m : memos) randomLook(*m, rng);
        if (pages[n].Changed)
          for (TfrxMemoView* m : memos) changeOne(*m, rng);
        doc.BeginPage(*page, static_cast<int>(n));
        for (TfrxComponent* object : band->Objects()) doc.ExportItem(*object);
        doc.EndPage();
      }
      doc.Finish();
    }
    return ContentStreams(Bytes(path.string()));
  };
  const TPage plain, changed{10, 10, 297, true};
  const TPage others[] = {changed, {12.5, 10, 297, false}, {10, 7, 297, false}, {10, 10, 280, false}};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const std::string where = "seed " + std::to_string(seed);
    // Plain pages (their boxes kept from the first) with each other page between them.
    std::vector<TPage> pages = {plain};
    for (const TPage& other : others) pages.insert(pages.end(), {other, plain});
    const std::vector<std::string> kept = contents(seed, pages, "kept.pdf");
    ASSERT_EQ(kept.size(), pages.size()) << where;
    const std::vector<std::string> fresh = contents(seed, {plain}, "plain.pdf");
    ASSERT_EQ(fresh.size(), 1u) << where;
    for (size_t n = 0; n < pages.size(); n += 2) EXPECT_EQ(kept[n], fresh[0]) << where << ", page " << n;
    for (size_t i = 0; i < std::size(others); ++i) {
      const std::string other = contents(seed, {others[i]}, "other.pdf").at(0);
      EXPECT_EQ(kept[2 * i + 1], other) << where << ", page " << 2 * i + 1;
      EXPECT_NE(other, fresh[0]) << where << ", page " << 2 * i + 1;
    }
  }
}

// A long document: page contents are deflated on the second thread while the next pages
// are drawn, and written one page later, what follows them held meanwhile. The file must
// be the very one written without the thread, and sound, whatever the settings.
TEST_F(PdfDocumentTest, ManyPagesGiveTheSameFileWithOrWithoutTheSecondThread) {
  constexpr int kPages = 150;  // more than the contents the document holds back
  auto exportPages = [&](TfrxPDFSettings settings, bool background, const std::string& name) {
    settings.BackgroundCompression = background;
    std::tm created{};
    created.tm_year = 126;
    created.tm_mon = 11;
    created.tm_mday = 31;
    settings.CreationTime = created;
    const fs::path path = folder / name;
    TFileStream out(path.string(), TFileMode::Create);
    TfrxPDFDocument doc(out, settings, &report);
    for (int n = 1; n <= kPages; ++n) {
      title->SetText(W(("Faktura VAT " + std::to_string(n) + "/12/2026 – strona " + std::to_string(n)).c_str()));
      doc.BeginPage(*page, n - 1);
      for (TfrxComponent* object : band->Objects()) doc.ExportItem(*object);
      doc.EndPage();
    }
    doc.Finish();
    EXPECT_EQ(doc.PageCount(), kPages);
    return path.string();
  };
  TfrxPDFSettings compressed = Plain();
  compressed.Compressed = true;
  TfrxPDFSettings protectedFile = compressed;
  protectedFile.UserPassword = "faktury";
  const struct {
    const char* name;
    TfrxPDFSettings settings;
    std::string password;
  } cases[] = {{"compressed", compressed, ""}, {"protected", protectedFile, "faktury"}, {"plain", Plain(), ""}};
  for (const auto& c : cases) {
    const std::string threaded = exportPages(c.settings, true, std::string(c.name) + "_threaded.pdf");
    const std::string single = exportPages(c.settings, false, std::string(c.name) + "_single.pdf");
    EXPECT_EQ(Bytes(threaded), Bytes(single)) << c.name;
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(threaded, c.password, check)) << c.name << "\n" << check;
    if (!c.password.empty()) continue;
    for (int n : {1, 2, 37, kPages}) {
      const std::string text = PdfText(threaded, "-layout -f " + std::to_string(n) + " -l " + std::to_string(n));
      EXPECT_NE(text.find("Faktura VAT " + std::to_string(n) + "/12/2026 – strona " + std::to_string(n)),
                std::string::npos)
          << c.name << " page " << n << "\n" << text;
    }
  }
}

// A stream that takes a given number of bytes, then no more (a full disk).
class TFullStream : public TMemoryStream {
 public:
  explicit TFullStream(int64_t room) : room_(room) {}
  int64_t Write(const void* buffer, int64_t count) override {
    const int64_t taken = std::min(count, std::max<int64_t>(room_, 0));
    room_ -= taken;
    return taken > 0 ? TMemoryStream::Write(buffer, taken) : 0;
  }

 private:
  int64_t room_;
};

// The disk fills while a page's content may still be deflating: the write error comes out
// of EndPage or Finish as without the thread, and the document ends without waiting for
// ever.
TEST_F(PdfDocumentTest, WriteErrorOfALaterPageIsRaisedWithOrWithoutTheSecondThread) {
  // Returns whether the write error came out; `room` < 0: no limit, the size in `written`.
  auto exportPages = [&](bool background, int64_t room, int64_t& written) {
    TfrxPDFSettings settings = Plain();
    settings.Compressed = true;
    settings.BackgroundCompression = background;
    TFullStream out(room < 0 ? INT64_MAX : room);
    try {
      TfrxPDFDocument doc(out, settings, &report);
      for (int n = 0; n < 40; ++n) {
        doc.BeginPage(*page, n);
        for (TfrxComponent* object : band->Objects()) doc.ExportItem(*object);
        doc.EndPage();
      }
      doc.Finish();
    } catch (const EWriteError&) {
      return true;
    }
    written = out.Size();
    return false;
  };
  int64_t full = 0;
  ASSERT_FALSE(exportPages(true, -1, full));
  ASSERT_GT(full, 20000);  // several flushes of the writer's buffer
  for (const bool background : {true, false})
    for (const int64_t room : {int64_t{0}, full / 3, full - 1}) {
      int64_t written = 0;
      EXPECT_TRUE(exportPages(background, room, written)) << "background " << background << ", room " << room;
    }
}

}  // namespace
