#pragma once
// The content stream of one PDF page: report views as PDF drawing operators.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/frxExportPDF_document.h"
#include "platform/Graphics.h"

class TfrxGradientView;

// What the operators of a memo's box (the saved state, clip, shadow, fill and frame) are
// made of: the page's placing, the memo's bounds and its look. Numbers by their bits,
// as 0 and -0 compare equal but are not written alike.
struct TfrxPDFMemoBoxKey {
  uint64_t PageHeight = 0, LeftShift = 0, TopShift = 0;
  uint64_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint64_t FrameWidth = 0, ShadowWidth = 0;
  uint64_t SideWidths[4] = {};
  TColor Fill = 0, FrameColor = 0, ShadowColor = 0;
  TColor SideColors[4] = {};
  uint8_t SideStyles[4] = {};
  uint8_t Sides = 0;
  bool Clipped = false, DropShadow = false;

  bool operator==(const TfrxPDFMemoBoxKey&) const = default;
};

// The box operators of the memos met last, by what they are made of: the memos at one
// place with one look on every page of a report (an invoice's heads, rows and totals)
// take them from here instead of writing every number again. One is kept per slot of a
// hash of the bounds; a memo of another look in the slot replaces it.
class TfrxPDFDocument::TMemoBoxes {
 public:
  static constexpr size_t kSlots = 1024;

  // The operators kept for `key`, or null.
  const std::string* Find(const TfrxPDFMemoBoxKey& key) const;
  void Keep(const TfrxPDFMemoBoxKey& key, std::string_view operators);

 private:
  struct TSlot {
    bool Used = false;
    TfrxPDFMemoBoxKey Key;
    std::string Operators;
  };
  static size_t SlotOf(const TfrxPDFMemoBoxKey& key);
  std::vector<TSlot> slots_ = std::vector<TSlot>(kSlots);
};

class TfrxPDFDocument::TPageContent {
 public:
  // Page size in points, margins in millimetres; `expectedSize`: the room to reserve for
  // the content (the pages of one report are much alike).
  TPageContent(double widthPt, double heightPt, double leftMarginMm, double topMarginMm, TfrxPDFFonts& fonts,
               TMemoBoxes& memoBoxes, const TfrxPDFSettings& settings, size_t expectedSize);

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
  TfrxPDFMemoBoxKey MemoBoxKey(const TfrxCustomMemoView& view, double l, double t) const;
  void MemoBox(const TfrxCustomMemoView& view, double l, double t);
  void MemoText(TfrxCustomMemoView& view, double l, double t);

  TfrxPDFFonts& fonts_;
  TMemoBoxes& memoBoxes_;
  const TfrxPDFSettings& settings_;
  double widthPt_, heightPt_, leftShift_, topShift_;
  std::string out_;
};
