#pragma once
// Dot-matrix pages and objects (TfrxDMPPage, TfrxDMPMemoView, TfrxDMPLineView,
// TfrxDMPCommand), in a reduced form: templates made for character printers load,
// prepare and go to every output like report pages, memos and lines.
//
// Contract
// - Dot-matrix memos and lines stand on the character grid of fr1CharX x fr1CharY
//   pixels: their bounds snap to the nearest cell whenever they are set.
// - A memo's text is a fixed-pitch face (Courier New, 12 points: one character per
//   cell, one line per cell height), without gaps; FontStyle's bold, italic and
//   underline become the font's style. The band's font never reaches it.
// - What the reduced form does not do: printer control codes. A TfrxDMPCommand keeps
//   its Command but sends nothing and never reaches the output; condensed, wide,
//   12 and 15 characters per inch, superscript and subscript are kept and not drawn.

#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassShapes.h"

// The dot-matrix font styles, as a set (bit 1 << member).
enum TfrxDMPFontStyle : uint8_t {
  fsxBold,
  fsxItalic,
  fsxUnderline,
  fsxSuperScript,
  fsxSubScript,
  fsxCondensed,
  fsxWide,
  fsx12cpi,
  fsx15cpi
};
using TfrxDMPFontStyles = uint16_t;

const TfrxEnumType& frxDMPFontStylesType();  // "TfrxDMPFontStyles"

// The nearest multiple of `cell` (a cell of the character grid).
double frxSnapToGrid(double value, double cell);

class TfrxDMPPage : public TfrxReportPage {
 public:
  explicit TfrxDMPPage(TfrxComponent* owner) : TfrxReportPage(owner) {}
  TFRX_PERSISTENT_CLASS

  // The page's default style for its memos (kept; memos carry their own).
  TfrxDMPFontStyles FontStyle() const { return fontStyle_; }
  void SetFontStyle(TfrxDMPFontStyles v) { fontStyle_ = v; }

 private:
  TfrxDMPFontStyles fontStyle_ = 0;
};

class TfrxDMPMemoView : public TfrxCustomMemoView {
 public:
  explicit TfrxDMPMemoView(TfrxComponent* owner);
  TFRX_PERSISTENT_CLASS

  TfrxDMPFontStyles FontStyle() const { return fontStyle_; }
  void SetFontStyle(TfrxDMPFontStyles v);

  void SetLeft(double v) override;
  void SetTop(double v) override;
  void SetWidth(double v) override;
  void SetHeight(double v) override;
  void SetParentFont(bool value) override;

 private:
  TfrxDMPFontStyles fontStyle_ = 0;
};

class TfrxDMPLineView : public TfrxCustomLineView {
 public:
  explicit TfrxDMPLineView(TfrxComponent* owner) : TfrxCustomLineView(owner) {}
  TFRX_PERSISTENT_CLASS

  void SetLeft(double v) override;
  void SetTop(double v) override;
  void SetWidth(double v) override;
  void SetHeight(double v) override;
};

class TfrxDMPCommand : public TfrxView {
 public:
  explicit TfrxDMPCommand(TfrxComponent* owner);
  TFRX_PERSISTENT_CLASS

  // The printer's control codes as the template has them.
  const std::string& Command() const { return command_; }
  void SetCommand(const std::string& v) { command_ = v; }

  // Printer control codes are not sent: nothing is drawn.
  void Draw(TCanvas&, double, double, double, double) override {}

 private:
  std::string command_;
};
