// The printer page and widget surfaces exist and draw.
#include <gtest/gtest.h>

#include <cstdio>

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

#include "GuiTestApp.h"
#include "platform/QtCanvas.h"

namespace {

TEST(PrinterCanvasTest, PrintsPagesIntoAPdfFile) {
  EnsureGuiApp();
  // The temporary directory and the PDF inside it are removed when dir goes out of scope at the
  // end of the test.
  QTemporaryDir dir;
  const QString path = dir.filePath("faktura.pdf");
  // HighResolution uses the printer's full resolution, which the canvas's pixels per inch must
  // match.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  {
    TPrinterCanvas canvas(printer);
    ASSERT_TRUE(canvas.Active());
    EXPECT_TRUE(canvas.IsPrinter());
    EXPECT_EQ(canvas.PixelsPerInchX(), printer.resolution());
    EXPECT_GT(canvas.SurfaceSize().Width, 5 * printer.resolution());  // most of an A4 width
    canvas.SetBrush({clRed, bsSolid});
    canvas.FillRect({100, 100, 1000, 400});
    canvas.SetFont(CanvasFont(TFont{}, canvas.PixelsPerInchY()));
    canvas.TextOut(100, 500, "Strona 1");
    TPen xorPen;  // printers cannot invert: drawn as a plain pen
    xorPen.Mode = pmXor;
    canvas.SetPen(xorPen);
    canvas.MoveTo(100, 700);
    canvas.LineTo(1000, 700);
    // NewPage starts the second page; EndDoc then finishes the document and leaves the canvas
    // inactive.
    ASSERT_TRUE(canvas.NewPage());
    canvas.TextOut(100, 500, "Strona 2");
    canvas.EndDoc();
    EXPECT_FALSE(canvas.Active());
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // The pattern ends with a newline, so the "/Type /Pages" tree node is not counted and exactly
  // two page objects are expected.
  EXPECT_EQ(pdf.count("/Type /Page\n"), 2);
  // The text is text in the file (its font embedded), not outlines of glyphs.
  std::string text;
  // pdftotext extracts the file's text. If it cannot be run, text stays empty and the checks below
  // fail.
  if (FILE* pipe = popen(("pdftotext '" + path.toStdString() + "' -").c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  EXPECT_NE(text.find("Strona 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Strona 2"), std::string::npos) << text;
}

class PaintedWidget : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    TWidgetCanvas canvas(*this);
    canvas.SetBrush({clBlue, bsSolid});
    canvas.FillRect({0, 0, canvas.SurfaceSize().Width, canvas.SurfaceSize().Height});
    canvas.SetBrush({clRed, bsSolid});
    canvas.FillRect({10, 10, 20, 20});
  }
};

TEST(WidgetCanvasTest, DrawsInThePaintEvent) {
  EnsureGuiApp();
  PaintedWidget widget;
  widget.resize(40, 30);
  // grab paints the widget through its paintEvent into a pixmap at the screen's device pixel
  // ratio.
  const QImage image = widget.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const qreal ratio = image.devicePixelRatio();
  // Points are scaled by that ratio. 15,15 lies inside the red square; 25,15 and 9,9 lie outside
  // it, where the blue background shows.
  EXPECT_EQ(image.pixelColor(int(15 * ratio), int(15 * ratio)), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(int(25 * ratio), int(15 * ratio)), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(int(9 * ratio), int(9 * ratio)), QColor(0, 0, 255));
}

}  // namespace
