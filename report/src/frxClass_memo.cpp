// Memo views: their published settings, text, styles and the printing bracket.

#include <algorithm>
#include <cctype>
#include <utility>

#include "frxClass_copy.h"
#include "frxClass_diffattr.h"
#include "frxClass_drawing.h"
#include "platform/CodePage.h"
#include "report/frxClassMemo.h"
#include "report/frxClassReport.h"
#include "report/frxXMLSerializer.h"

// ---------------------------------------------------------------------------------------
// Enumeration types

const TfrxEnumType& frxHAlignType() {
  static const TfrxEnumType type{"TfrxHAlign", {"haLeft", "haRight", "haCenter", "haBlock"}};
  return type;
}
const TfrxEnumType& frxVAlignType() {
  static const TfrxEnumType type{"TfrxVAlign", {"vaTop", "vaBottom", "vaCenter"}};
  return type;
}
const TfrxEnumType& frxFormatKindType() {
  static const TfrxEnumType type{"TfrxFormatKind", {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"}};
  return type;
}

// ---------------------------------------------------------------------------------------
// TfrxHighlight and TfrxFormat

TfrxHighlight::TfrxHighlight() : fontProps_(font_, nullptr) { font_.Color = clRed; }

// The copy binds fontProps_ to its own font_. Copying the source's binding would leave it pointing
// at the source's font.
TfrxHighlight::TfrxHighlight(const TfrxHighlight& source)
    : active_(source.active_), font_(source.font_), fontProps_(font_, nullptr), color_(source.color_) {
  frxCopyIfSet(condition_, source.condition_);
}

// Registered with no parent and no factory. The font is published as a nested TFont object through
// FontProps, and a highlight starts inactive with a transparent colour.
const TfrxClassInfo& TfrxHighlight::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxHighlight", nullptr, nullptr, [](TfrxClassInfo& c) {
    using H = TfrxHighlight;
    TfrxPublish<H> p(c);
    p.Boolean("Active", &H::Active, &H::SetActive).Default(0);
    p.Object("Font", "TFont", &H::FontProps);
    p.Integer("Color", &H::Color, &H::SetColor).Default(clTransparent);
    p.String("Condition", &H::Condition, &H::SetCondition);
  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxHighlight);

bool TfrxHighlight::HasCondition() const {
  // A condition made only of spaces or control characters counts as none. Any byte above space
  // makes it real, so EvaluateHighlight skips blank conditions.
  return std::any_of(condition_.begin(), condition_.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

const TfrxClassInfo& TfrxFormat::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxFormat", nullptr, nullptr, [](TfrxClassInfo& c) {
    using F = TfrxFormat;
    TfrxPublish<F> p(c);
    p.String("DecimalSeparator", &F::DecimalSeparator, &F::SetDecimalSeparator);
    p.String("ThousandSeparator", &F::ThousandSeparator, &F::SetThousandSeparator);
    p.String("FormatStr", &F::FormatStr, &F::SetFormatStr);
    p.Enum("Kind", frxFormatKindType(), &F::Kind, &F::SetKind).Default(fkText);
  });
  return info;
}

// ---------------------------------------------------------------------------------------
// Class declarations: the custom memo declares every setting, the two concrete memos
// publish their own choice of them.

const TfrxClassInfo& TfrxCustomMemoView::StaticClassInfo() {
  // The base memo declares every setting as protected, so none shows until a concrete class
  // publishes it by name. Memo reads through Text and writes through SetSystemText, so stored text
  // passes through the system code page. ExpressionDelimiters is stored only when
  // IsExpressionDelimitersStored allows it.
  static const TfrxClassInfo info(
      "TfrxCustomMemoView", &TfrxStretcheable::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxCustomMemoView(owner); }, [](TfrxClassInfo& c) {
        using M = TfrxCustomMemoView;
        TfrxPublish<M> p(c);
        p.Boolean("FirstParaBreak", &M::FirstParaBreak, &M::SetFirstParaBreak).Default(0).Protected();
        p.Boolean("LastParaBreak", &M::LastParaBreak, &M::SetLastParaBreak).Default(0).Protected();
        p.Boolean("AutoWidth", &M::AutoWidth, &M::SetAutoWidth).Default(0).Protected();
        p.Boolean("AllowExpressions", &M::AllowExpressions, &M::SetAllowExpressions).Default(1).Protected();
        p.Boolean("AllowHTMLTags", &M::AllowHTMLTags, &M::SetAllowHTMLTags).Default(0).Protected();
        p.Float("CharSpacing", &M::CharSpacing, &M::SetCharSpacing).DefaultFloat(0).Protected();
        p.Boolean("Clipped", &M::Clipped, &M::SetClipped).Default(1).Protected();
        p.Object("DisplayFormat", "TfrxFormat", &M::DisplayFormatPtr).Protected();
        p.String("ExpressionDelimiters", &M::ExpressionDelimiters, &M::SetExpressionDelimiters)
            .Stored(&M::IsExpressionDelimitersStored)
            .Protected();
        p.Reference("FlowTo", "TfrxCustomMemoView", &M::FlowToComponent, &M::SetFlowToComponent).Protected();
        p.Float("GapX", &M::GapX, &M::SetGapX).DefaultFloat(2).Protected();
        p.Float("GapY", &M::GapY, &M::SetGapY).DefaultFloat(1).Protected();
        p.Enum("HAlign", frxHAlignType(), &M::HAlign, &M::SetHAlign).Default(haLeft).Protected();
        p.Boolean("HideZeros", &M::HideZeros, &M::SetHideZeros).Default(0).Protected();
        p.Object("Highlight", "TfrxHighlight", &M::HighlightPtr).Stored(&M::IsHighlightStored).Protected();
        p.Float("LineSpacing", &M::LineSpacing, &M::SetLineSpacing).DefaultFloat(2).Protected();
        p.WideStrings("Memo", &M::Text, &M::SetSystemText).Protected();
        p.Float("ParagraphGap", &M::ParagraphGap, &M::SetParagraphGap).DefaultFloat(0).Protected();
        p.Integer("Rotation", &M::Rotation, &M::SetRotation).Default(0).Protected();
        p.Boolean("RTLReading", &M::RTLReading, &M::SetRTLReading).Default(0).Protected();
        p.String("Style", &M::Style, &M::SetStyle).Protected();
        p.Boolean("SuppressRepeated", &M::SuppressRepeated, &M::SetSuppressRepeated).Default(0).Protected();
        p.Boolean("Underlines", &M::Underlines, &M::SetUnderlines).Default(0).Protected();
        p.Boolean("UseDefaultCharset", &M::UseDefaultCharset, &M::SetUseDefaultCharset).Default(0).Protected();
        p.Boolean("WordBreak", &M::WordBreak, &M::SetWordBreak).Default(0).Protected();
        p.Boolean("WordWrap", &M::WordWrap, &M::SetWordWrap).Default(1).Protected();
        p.Boolean("Wysiwyg", &M::Wysiwyg, &M::SetWysiwyg).Default(1).Protected();
        p.Enum("VAlign", frxVAlignType(), &M::VAlign, &M::SetVAlign).Default(vaTop).Protected();
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxCustomMemoView);

const TfrxClassInfo& TfrxMemoView::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxMemoView", &TfrxCustomMemoView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxMemoView(owner); }, [](TfrxClassInfo& c) {
        TfrxPublish<TfrxMemoView> p(c);
        // Each name here turns one protected setting declared above into a published one.
        for (const char* name :
             {"StretchMode", "FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL", "AutoWidth",
              "AllowExpressions", "AllowHTMLTags", "BrushStyle", "CharSpacing", "Clipped", "Color", "DataField",
              "DataSet", "DataSetName", "DisplayFormat", "ExpressionDelimiters", "FlowTo", "Font", "Frame", "GapX",
              "GapY", "HAlign", "HideZeros", "Highlight", "LineSpacing", "Memo", "ParagraphGap", "ParentFont",
              "Rotation", "RTLReading", "Style", "SuppressRepeated", "Underlines", "UseDefaultCharset", "WordBreak",
              "WordWrap", "Wysiwyg", "VAlign"})
          p.Publish(name);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxMemoView);

TfrxComponent* TfrxMemoView::NewCopy(TfrxComponent* owner) const {
  // A class derived from this one without a copy of its own would lose its part.
  if (&ClassInfo() != &StaticClassInfo() || !CopyableWithoutTree()) return nullptr;
  return new TfrxMemoView(*this, owner);
}

const TfrxClassInfo& TfrxSysMemoView::StaticClassInfo() {
  static const TfrxClassInfo info(
      "TfrxSysMemoView", &TfrxCustomMemoView::StaticClassInfo(),
      [](TfrxComponent* owner) -> TfrxComponent* { return new TfrxSysMemoView(owner); }, [](TfrxClassInfo& c) {
        TfrxPublish<TfrxSysMemoView> p(c);
        // This is a narrower set than TfrxMemoView's. Expressions, HTML tags, data binding,
        // FlowTo, Clipped, LineSpacing, ParagraphGap, Underlines, UseDefaultCharset, WordBreak and
        // Wysiwyg all stay unpublished.
        for (const char* name : {"StretchMode", "FirstParaBreak", "LastParaBreak", "Cursor", "TagStr", "URL",
                                 "AutoWidth", "BrushStyle", "CharSpacing", "Color", "DisplayFormat", "Font", "Frame",
                                 "GapX", "GapY", "HAlign", "HideZeros", "Highlight", "Memo", "ParentFont", "Rotation",
                                 "RTLReading", "Style", "SuppressRepeated", "VAlign", "WordWrap"})
          p.Publish(name);
      });
  return info;
}
TFRX_REGISTER_CLASS(TfrxSysMemoView);

// ---------------------------------------------------------------------------------------
// TfrxCustomMemoView

TfrxCustomMemoView::TfrxCustomMemoView(TfrxComponent* owner) : TfrxStretcheable(owner) {
  // Output copies of memos are written through their own differences.
  SetStyleFlags(StyleFlags() & ~csoStoredInFull);
}

// Copies the settings and the per-output state: value, last value, text area, page total, copy
// number and print scale. flowTo_ is not among the copied members.
TfrxCustomMemoView::TfrxCustomMemoView(const TfrxCustomMemoView& source, TfrxComponent* owner)
    : TfrxStretcheable(source, owner),
      formatsForm_(source.formatsForm_),
      autoWidth_(source.autoWidth_),
      allowExpressions_(source.allowExpressions_),
      allowHTMLTags_(source.allowHTMLTags_),
      charSpacing_(source.charSpacing_),
      clipped_(source.clipped_),
      expressionDelimiters_(source.expressionDelimiters_),
      gapX_(source.gapX_),
      gapY_(source.gapY_),
      hAlign_(source.hAlign_),
      hideZeros_(source.hideZeros_),
      highlight_(source.highlight_),
      lineSpacing_(source.lineSpacing_),
      paragraphGap_(source.paragraphGap_),
      rotation_(source.rotation_),
      rtlReading_(source.rtlReading_),
      suppressRepeated_(source.suppressRepeated_),
      underlines_(source.underlines_),
      useDefaultCharset_(source.useDefaultCharset_),
      wordBreak_(source.wordBreak_),
      wordWrap_(source.wordWrap_),
      wysiwyg_(source.wysiwyg_),
      vAlign_(source.vAlign_),
      firstParaBreak_(source.firstParaBreak_),
      lastParaBreak_(source.lastParaBreak_),
      value_(source.value_),
      lastValue_(source.lastValue_),
      textArea_(source.textArea_),
      totalPagesValue_(source.totalPagesValue_),
      copyNumber_(source.copyNumber_),
      printScale_(source.printScale_) {
  if (!source.lines_.Empty()) lines_ = source.lines_;
  frxCopyIfSet(moreFormats_, source.moreFormats_);
  // Most memos keep the display format they start with.
  const TfrxFormat& format = source.displayFormat_;
  // The format is copied only when it differs from plain text with an empty format string and
  // empty separators; otherwise the copy keeps its own.
  if (format.Kind() != fkText || !format.FormatStr().empty() || !format.DecimalSeparator().empty() ||
      !format.ThousandSeparator().empty())
    displayFormat_ = format;
  frxCopyIfSet(style_, source.style_);
  frxCopyIfSet(partText_, source.partText_);
  // Text saved by BeforePrint goes along, so a copy made inside the print bracket can still
  // restore it in AfterPrint.
  if (source.textSaved_) {
    savedText_ = source.savedText_;
    textSaved_ = true;
  }
}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

std::string TfrxCustomMemoView::AnsiText() const {
  // Converted with the code page of the font's charset, so the same bytes give other characters
  // under a font with another charset.
  return codepage::FromWide(Text(), codepage::CharsetCodePage(Font().Charset));
}

void TfrxCustomMemoView::SetAnsiText(std::string_view text) {
  SetText(codepage::ToWide(text, codepage::CharsetCodePage(Font().Charset)));
}

// Uses the converter's default code page, not the font's. The published Memo property writes
// through this setter.
void TfrxCustomMemoView::SetSystemText(const std::string& text) { SetText(codepage::ToWide(text)); }

void TfrxCustomMemoView::SetFlowTo(TfrxCustomMemoView* memo) {
  if (memo == this) memo = nullptr;  // a memo cannot take its own overflow
  // The old target is unregistered only when it changes. The new one is then registered so its
  // removal reaches Notification, which clears flowTo_.
  if (flowTo_ && flowTo_ != memo) RemoveFreeNotification(flowTo_);
  flowTo_ = memo;
  if (flowTo_) FreeNotification(flowTo_);
}

void TfrxCustomMemoView::SetFlowToComponent(TfrxComponent* c) { SetFlowTo(frxCast<TfrxCustomMemoView>(c)); }

void TfrxCustomMemoView::Notification(TComponent* component, TOperation operation) {
  // The base class handles the notification first. A removed FlowTo target is then forgotten, so
  // flowTo_ does not keep a removed component.
  TfrxStretcheable::Notification(component, operation);
  if (operation == opRemove && flowTo_ && static_cast<TComponent*>(flowTo_) == component) flowTo_ = nullptr;
}

// The name is kept even outside a report or when the report has no style by that name. Only a
// found style changes the colour, font and frame.
void TfrxCustomMemoView::SetStyle(const std::string& name) {
  style_ = name;
  auto* report = frxCast<TfrxReport>(OwningReport());
  if (!report) return;
  if (const TfrxStyleItem* item = report->Styles().Find(name)) TakeStyle(*item);
}

void TfrxCustomMemoView::TakeStyle(const TfrxStyleItem& item) {
  SetColor(item.Color());
  SetFont(item.Font());
  // The frame is assigned into the existing Frame instead of replacing it.
  Frame().Assign(item.Frame());
}

// A memo that is not data-bound keeps its typed lines here, because filling it for output replaces
// them. Data-bound memos save nothing.
void TfrxCustomMemoView::BeforePrint() {
  TfrxStretcheable::BeforePrint();
  textSaved_ = !IsDataBound();
  if (textSaved_) savedText_ = lines_;
}

void TfrxCustomMemoView::AfterPrint() {
  // The printed text is not needed again: swapped, the next BeforePrint copies into its
  // buffers instead of this copying back.
  if (textSaved_) std::swap(lines_, savedText_);
  // Cleared even when nothing was saved, so a second AfterPrint cannot swap again.
  textSaved_ = false;
  TfrxStretcheable::AfterPrint();
}

// The position of `what` in `text` compared without regard to ASCII case, or npos.
static size_t FindNoCase(std::string_view text, std::string_view what) {
  // An empty `what` matches at position 0.
  auto it = std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

std::string TfrxCustomMemoView::ComponentText() const {
  std::string text = codepage::FromWide(Text());
  if (allowExpressions_) {
    static constexpr std::string_view kTotalPages = "[TOTALPAGES]";
    // Only the first [TOTALPAGES], in any case, is replaced. "Page 3 of [TotalPages]" with
    // totalPagesValue_ = 12 gives "Page 3 of 12". Without AllowExpressions the text comes back
    // only converted.
    size_t at = FindNoCase(text, kTotalPages);
    if (at != std::string::npos) text.replace(at, kTotalPages.size(), std::to_string(totalPagesValue_));
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Geometry of the text

TRect TfrxCustomMemoView::TextAreaOf(const TfrxDeviceRect& d, double scaleX, double scaleY) const {
  using frx_draw::Nearest;
  const TfrxFrame& f = Frame();
  const double w = f.Width();
  // Gaps are scaled and rounded to whole pixels. Each framed side gives up about half the scaled
  // frame width, with left and top taking half a pixel less than right and bottom.
  const int gx = Nearest(scaleX * gapX_), gy = Nearest(scaleY * gapY_);
  // Right and bottom get the +1. With d.Left = 10, d.Right = 110, scale 1, GapX 2 and no frame,
  // the area runs from 12 to 109.
  return TRect{d.Left + gx + (f.Has(ftLeft) ? Nearest((scaleX * w - 1) / 2) : 0),
               d.Top + gy + (f.Has(ftTop) ? Nearest((scaleY * w - 1) / 2) : 0),
               d.Right - gx + 1 - (f.Has(ftRight) ? Nearest(scaleX * w / 2) : 0),
               d.Bottom - gy + 1 - (f.Has(ftBottom) ? Nearest(scaleY * w / 2) : 0)};
}

TRect TfrxCustomMemoView::CalcTextArea() {
  // Stored in textArea_, which copies carry along.
  textArea_ = TextAreaOf(device_, scaleX_, scaleY_);
  return textArea_;
}

// In unscaled units: both gaps, the same shares of the top and bottom frame lines that TextAreaOf
// takes, and the shadow. GapY 1 with a 1-wide frame on top and bottom and no shadow gives 2 + 0 +
// 0.5 = 2.5.
double TfrxCustomMemoView::VerticalExtra() const {
  const TfrxFrame& f = Frame();
  const double w = f.Width();
  return 2 * gapY_ + (f.Has(ftTop) ? (w - 1) / 2 : 0) + (f.Has(ftBottom) ? w / 2 : 0) +
         (f.DropShadow() ? f.ShadowWidth() : 0);
}

// The same sum across. GapX 2 with a 3-wide left and right frame and a 2-wide shadow gives 4 + 1 +
// 1.5 + 2 = 8.5.
double TfrxCustomMemoView::HorizontalExtra() const {
  const TfrxFrame& f = Frame();
  const double w = f.Width();
  return 2 * gapX_ + (f.Has(ftLeft) ? (w - 1) / 2 : 0) + (f.Has(ftRight) ? w / 2 : 0) +
         (f.DropShadow() ? f.ShadowWidth() : 0);
}

// ---------------------------------------------------------------------------------------
// Difference form

void TfrxCustomMemoView::WriteMemoDifferences(const TfrxCustomMemoView& r, std::string& out) const {
  using namespace frx_diff;
  // Each attribute is compared with the reference's value; the text below is the one part written
  // without comparison.
  BoolAttr(out, "AutoWidth", autoWidth_, r.autoWidth_);
  FloatAttr(out, "CharSpacing", charSpacing_, r.charSpacing_);
  FloatAttr(out, "GapX", gapX_, r.gapX_);
  FloatAttr(out, "GapY", gapY_, r.gapY_);
  IntAttr(out, "HAlign", hAlign_, r.hAlign_);
  BoolAttr(out, "Highlight.Active", highlight_.Active(), r.highlight_.Active());
  FloatAttr(out, "LineSpacing", lineSpacing_, r.lineSpacing_);
  BoolAttr(out, "UseDefaultCharset", useDefaultCharset_, r.useDefaultCharset_);
  // The text always, without its final line break: the lines joined by CR LF, encoded
  // straight into the output and escaped there.
  out += " u=\"";
  // Remembered so a restart and the escaping touch only the text, not the attributes before it.
  const size_t textStart = out.size();
  bool encoded = true;
  // Stops at the first line AppendUtf8 cannot encode.
  for (int i = 0; i < lines_.Count() && encoded; ++i) {
    if (i > 0) out += "\r\n";
    encoded = codepage::AppendUtf8(lines_[i], out);
  }
  if (!encoded) {
    // A lone surrogate: the whole text goes through the converter's own handling.
    const std::u16string whole = Text();
    // Drops whatever part of the text was already appended before converting again.
    out.resize(textStart);
    out += codepage::WideToUtf8(std::u16string_view(whole).substr(0, whole.size() - 2));
  }
  // Escaping runs in place over the UTF-8 from textStart to the end.
  EscapeXMLTextFrom(out, textStart);
  out += '"';
  FloatAttr(out, "ParagraphGap", paragraphGap_, r.paragraphGap_);
  IntAttr(out, "Rotation", rotation_, r.rotation_);
  BoolAttr(out, "RTLReading", rtlReading_, r.rtlReading_);
  BoolAttr(out, "Underlines", underlines_, r.underlines_);
  IntAttr(out, "VAlign", vAlign_, r.vAlign_);
  BoolAttr(out, "WordWrap", wordWrap_, r.wordWrap_);
  const TfrxFormat &f = displayFormat_, &rf = r.displayFormat_;
  IntAttr(out, "DisplayFormat.Kind", f.Kind(), rf.Kind());
  TextAttr(out, "DisplayFormat.DecimalSeparator", f.DecimalSeparator(), rf.DecimalSeparator());
  TextAttr(out, "DisplayFormat.ThousandSeparator", f.ThousandSeparator(), rf.ThousandSeparator());
  TextAttr(out, "DisplayFormat.FormatStr", f.FormatStr(), rf.FormatStr());
  // The paragraph flags are written only when set.
  if (firstParaBreak_) Attr(out, "FirstParaBreak", "1");
  if (lastParaBreak_) Attr(out, "LastParaBreak", "1");
  // The continuation on the next page starts where this part ended.
  firstParaBreak_ = lastParaBreak_;
  lastParaBreak_ = false;
}

std::string TfrxCustomMemoView::WriteDifferences(const TfrxComponent* reference) const {
  std::string out = TfrxStretcheable::WriteDifferences(reference);
  // The memo's own attributes follow the base ones only when the reference is a custom memo.
  // Otherwise only the base differences come out.
  if (const auto* r = frxCast<const TfrxCustomMemoView>(reference)) WriteMemoDifferences(*r, out);
  return out;
}

// ---------------------------------------------------------------------------------------
// The <Formats> child element of newer templates

void TfrxCustomMemoView::DefineProperties(TfrxFiler& filer) {
  TfrxXMLSerializer& serializer = filer.Serializer();
  // The reader and writer capture this memo and the serializer by reference, so both must still
  // exist when the filer calls them.
  filer.DefineElement(
      "Formats", "DisplayFormat",
      [this, &serializer](const TfrxXMLItem& element, int) { ReadFormatsElement(element, serializer); },
      [this, &serializer](TfrxXMLItem& element) { WriteFormatsElement(element, serializer); },
      formatsForm_ == TFormatsForm::Attributes ? std::nullopt : std::optional<int>(0));
}

void TfrxCustomMemoView::ReadFormatsElement(const TfrxXMLItem& element, TfrxXMLSerializer& serializer) {
  // Extra formats from an earlier read are dropped first.
  moreFormats_.clear();
  // The form read is remembered so writing can give back an empty element as empty.
  formatsForm_ = element.Count() == 0 ? TFormatsForm::EmptyElement : TFormatsForm::Element;
  if (element.Count() == 0) return;
  // The display format is reset to defaults before the first child is read into it, so attributes
  // the child lacks do not keep old values. An empty element leaves it as it was.
  displayFormat_ = TfrxFormat();
  serializer.AttributesToProperties(element.Items(0)->Text, displayFormat_);
  // Children after the first are kept as name and raw text and written back unchanged by
  // WriteFormatsElement.
  for (int i = 1; i < element.Count(); ++i) moreFormats_.emplace_back(element.Items(i)->Name, element.Items(i)->Text);
}

void TfrxCustomMemoView::WriteFormatsElement(TfrxXMLItem& element, TfrxXMLSerializer& serializer) {
  // An empty attribute string stands for the plain text format in the check below.
  std::string first = serializer.PropertiesToAttributes(displayFormat_);
  // An empty element stays empty while the memo keeps the plain text format.
  if (formatsForm_ == TFormatsForm::EmptyElement && first.empty() && moreFormats_.empty()) return;
  // The display format always goes first, under the name item, matching ReadFormatsElement reading
  // the first child into it.
  TfrxXMLItem* item = element.Add();
  item->Name = "item";
  item->Text = first;
  for (const auto& [name, text] : moreFormats_) {
    TfrxXMLItem* more = element.Add();
    more->Name = name;
    more->Text = text;
  }
}
