#pragma once
// The content stream of one PDF page: report views as PDF drawing operators.

#include <string>

#include "output/frxExportPDF_document.h"
#include "platform/Graphics.h"

class TfrxGradientView;

class TfrxPDFDocument::TPageContent {
 public:
  // Page size in points, margins in millimetres; `expectedSize`: the room to reserve for
  // the content (the pages of one report are much alike).
  TPageContent(double widthPt, double heightPt, double leftMarginMm, double topMarginMm, TfrxPDFFonts& fonts,
               const TfrxPDFSettings& settings, size_t expectedSize);

  void Line(const TfrxCustomLineView& view);
  void Shape(const TfrxShapeView& view);
  // A gradient as its steps of solid fill, then its frame.
  void Gradient(const TfrxGradientView& view);
  // A memo drawn as vectors and text.
  void Memo(TfrxCustomMemoView& view);
  // Any view drawn by itself into a bitmap, embedded as a JPEG inline image, then its frame.
  void Image(TfrxView& view);
  // Whether a view goes out as a picture (hatched memos, tagged memos with HTMLTags,
  // every view that is not a line, shape, gradient or memo).
  bool DrawnAsImage(const TfrxView& view) const;

  const std::string& Content() const { return out_; }
  std::string TakeContent() { return std::move(out_); }
  double WidthPt() const { return widthPt_; }
  double HeightPt() const { return heightPt_; }

  // Page coordinates of a paper position in pixels.
  double X(double x) const { return x * 0.75 + leftShift_; }
  double Y(double y) const { return heightPt_ - topShift_ - y * 0.75; }

 private:
  void Op(std::initializer_list<double> operands, std::string_view op);
  void StrokeColor(TColor color);
  void FillColor(TColor color);
  void Dash(int style, double width);
  void Frame(const TfrxView& view);
  // The path of the ellipse in a box given in pixels.
  void EllipsePath(double l, double t, double r, double b);
  // l, t: the memo's absolute position (the caller has it already).
  void MemoText(TfrxCustomMemoView& view, double l, double t);

  TfrxPDFFonts& fonts_;
  const TfrxPDFSettings& settings_;
  double widthPt_, heightPt_, leftShift_, topShift_;
  std::string out_;
};
