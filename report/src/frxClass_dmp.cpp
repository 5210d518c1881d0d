// Dot-matrix pages, memos, lines and commands in their reduced form: the character grid
// and a fixed-pitch face, without printer control codes.

#include <cmath>

#include "report/frxClassDMP.h"

namespace {

// One character per fr1CharX and one line per fr1CharY: 12 points is 16 pixels, whose
// fixed-pitch advance (0.6 em) is 9.6 pixels, and a line spacing of 1 makes 17.
TFont DotMatrixFont(TfrxDMPFontStyles styles) {
  TFont font;
  font.Name = "Courier New";
  font.Size = 12;
  font.Pitch = 2;  // fixed
  if (styles & (1u << fsxBold)) font.Style |= fsBold;
  if (styles & (1u << fsxItalic)) font.Style |= fsItalic;
  if (styles & (1u << fsxUnderline)) font.Style |= fsUnderline;
  return font;
}
constexpr double kDotMatrixLineSpacing = fr1CharY - 16;

}  // namespace

const TfrxEnumType& frxDMPFontStylesType() {
  static const TfrxEnumType type{"TfrxDMPFontStyles",
                                 {"fsxBold", "fsxItalic", "fsxUnderline", "fsxSuperScript", "fsxSubScript",
                                  "fsxCondensed", "fsxWide", "fsx12cpi", "fsx15cpi"}};
  return type;
}

double frxSnapToGrid(double value, double cell) {
  if (!std::isfinite(value)) return value;
  return std::round(value / cell) * cell;
}

// ---------------------------------------------------------------------------------------
// TfrxDMPPage

const TfrxClassInfo& TfrxDMPPage::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxDMPPage", &TfrxReportPage::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxDMPPage(owner); }, [](TfrxClassInfo& c) {
        using P = TfrxDMPPage;
        TfrxPublish<P> p(c);
        p.Set("FontStyle", frxDMPFontStylesType(), &P::FontStyle, &P::SetFontStyle).Default(0);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxDMPPage);

// ---------------------------------------------------------------------------------------
// TfrxDMPMemoView

const TfrxClassInfo& TfrxDMPMemoView::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxDMPMemoView", &TfrxCustomMemoView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxDMPMemoView(owner); }, [](TfrxClassInfo& c) {
        using M = TfrxDMPMemoView;
        TfrxPublish<M> p(c);
        for (const char* name :
             {"StretchMode", "FirstParaBreak", "LastParaBreak", "TagStr", "AutoWidth", "AllowExpressions",
              "DataField", "DataSet", "DataSetName", "DisplayFormat", "ExpressionDelimiters", "FlowTo", "Frame",
              "HAlign", "HideZeros", "Highlight", "Memo", "SuppressRepeated", "VAlign", "WordBreak", "WordWrap"})
          p.Publish(name);
        p.Set("FontStyle", frxDMPFontStylesType(), &M::FontStyle, &M::SetFontStyle).Default(0);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxDMPMemoView);

TfrxDMPMemoView::TfrxDMPMemoView(TfrxComponent* owner) : TfrxCustomMemoView(owner) {
  SetFont(DotMatrixFont(fontStyle_));
  SetGapX(0);
  SetGapY(0);
  SetLineSpacing(kDotMatrixLineSpacing);
  // A line of the face is a little taller than the cell: descenders may reach into the
  // next line, as a printer's needles do.
  SetClipped(false);
}

void TfrxDMPMemoView::SetFontStyle(TfrxDMPFontStyles v) {
  fontStyle_ = v;
  SetFont(DotMatrixFont(v));
}

// The band's font never replaces the fixed-pitch face.
void TfrxDMPMemoView::SetParentFont(bool) { TfrxCustomMemoView::SetParentFont(false); }

void TfrxDMPMemoView::SetLeft(double v) { TfrxCustomMemoView::SetLeft(frxSnapToGrid(v, fr1CharX)); }
void TfrxDMPMemoView::SetTop(double v) { TfrxCustomMemoView::SetTop(frxSnapToGrid(v, fr1CharY)); }
void TfrxDMPMemoView::SetWidth(double v) { TfrxCustomMemoView::SetWidth(frxSnapToGrid(v, fr1CharX)); }
void TfrxDMPMemoView::SetHeight(double v) { TfrxCustomMemoView::SetHeight(frxSnapToGrid(v, fr1CharY)); }

// ---------------------------------------------------------------------------------------
// TfrxDMPLineView

const TfrxClassInfo& TfrxDMPLineView::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxDMPLineView", &TfrxCustomLineView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxDMPLineView(owner); }, [](TfrxClassInfo& c) {
        TfrxPublish<TfrxDMPLineView> p(c);
        for (const char* name : {"StretchMode", "TagStr", "Frame"}) p.Publish(name);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxDMPLineView);

void TfrxDMPLineView::SetLeft(double v) { TfrxCustomLineView::SetLeft(frxSnapToGrid(v, fr1CharX)); }
void TfrxDMPLineView::SetTop(double v) { TfrxCustomLineView::SetTop(frxSnapToGrid(v, fr1CharY)); }
void TfrxDMPLineView::SetWidth(double v) { TfrxCustomLineView::SetWidth(frxSnapToGrid(v, fr1CharX)); }
void TfrxDMPLineView::SetHeight(double v) { TfrxCustomLineView::SetHeight(frxSnapToGrid(v, fr1CharY)); }

// ---------------------------------------------------------------------------------------
// TfrxDMPCommand

const TfrxClassInfo& TfrxDMPCommand::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxDMPCommand", &TfrxView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxDMPCommand(owner); }, [](TfrxClassInfo& c) {
        using D = TfrxDMPCommand;
        TfrxPublish<D> p(c);
        p.String("Command", &D::Command, &D::SetCommand);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxDMPCommand);

TfrxDMPCommand::TfrxDMPCommand(TfrxComponent* owner) : TfrxView(owner) {
  // Control codes have no place on a page: the command stays out of prepared output.
  SetStyleFlags(StyleFlags() & ~csoCopiedToOutput);
}
