/*
 * Defines the enum types that view properties are published with, the frame with its four side
 * lines, the base view class and the alignment of a component's direct view children. Each class
 * info lists properties with defaults or Stored predicates, and a side line is stored only where
 * it differs from its frame, whose setters copy each value into all four sides. At print time
 * BeforePrint saves TagStr and URL, FetchData replaces their bracketed expressions with the
 * report's values, and AfterPrint restores the saved text. ApplyAlignment moves views in three
 * passes: left to right, right to left, then centre, bottom and client.
 */
#include <algorithm>
#include <cstdio>

#include "frxClass_copy.h"
#include "report/frxBrackets.h"
#include "report/frxClassView.h"

// ---------------------------------------------------------------------------------------
// Enumeration types

const TfrxEnumType& frxAlignType() {
  static const TfrxEnumType type{"TfrxAlign", {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"}};
  return type;
}
const TfrxEnumType& frxBrushStyleType() {
  static const TfrxEnumType type{"TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                                 "bsBDiagonal", "bsCross", "bsDiagCross"}};
  return type;
}
const TfrxEnumType& frxShiftModeType() {
  static const TfrxEnumType type{"TfrxShiftMode", {"smDontShift", "smAlways", "smWhenOverlapped"}};
  return type;
}
const TfrxEnumType& frxStretchModeType() {
  static const TfrxEnumType type{"TfrxStretchMode", {"smDontStretch", "smActualHeight", "smMaxHeight"}};
  return type;
}
const TfrxEnumType& frxFrameStyleType() {
  static const TfrxEnumType type{"TfrxFrameStyle", {"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot",
                                                    "fsDouble", "fsAltDot", "fsSquare"}};
  return type;
}
// Typ is published with p.Set on this type, so a frame can have any combination of these four
// sides, and its default 0 means no side.
const TfrxEnumType& frxFrameTypesType() {
  static const TfrxEnumType type{"TfrxFrameTypes", {"ftLeft", "ftRight", "ftTop", "ftBottom"}};
  return type;
}

// ---------------------------------------------------------------------------------------
// TfrxFrameLine

const TfrxClassInfo& TfrxFrameLine::StaticClassInfo() {
  // A side line has no parent class info, and each of its values is written only when it differs
  // from its frame's value, so a side that matches the frame writes nothing.
  static const TfrxClassInfo info("TfrxFrameLine", nullptr, nullptr, [](TfrxClassInfo& c) {
    using L = TfrxFrameLine;
    TfrxPublish<L> p(c);
    p.Integer("Color", &L::Color, &L::SetColor).Stored(&L::IsColorStored);
    p.Enum("Style", frxFrameStyleType(), &L::Style, &L::SetStyle).Stored(&L::IsStyleStored);
    p.Float("Width", &L::Width, &L::SetWidth).Stored(&L::IsWidthStored);
  });
  return info;
}

// Copies values only: frame_, the frame that the Stored predicates compare against, keeps pointing
// at this line's own frame.
void TfrxFrameLine::Assign(const TfrxFrameLine& source) {
  color_ = source.color_;
  style_ = source.style_;
  width_ = source.width_;
}

bool TfrxFrameLine::SameValues(const TfrxFrameLine& other) const {
  return color_ == other.color_ && style_ == other.style_ && width_ == other.width_;
}

// frame_ must not be null: each TfrxFrame passes itself to its four lines when it is built, and
// these predicates read its values.
bool TfrxFrameLine::IsColorStored() const { return color_ != frame_->Color(); }
bool TfrxFrameLine::IsStyleStored() const { return style_ != frame_->Style(); }
bool TfrxFrameLine::IsWidthStored() const { return width_ != frame_->Width(); }
// A line that was only changed through the frame's own setters is default, because those setters
// copy each value into every side.
bool TfrxFrameLine::IsDefault() const { return !IsColorStored() && !IsStyleStored() && !IsWidthStored(); }

// ---------------------------------------------------------------------------------------
// TfrxFrame

TfrxFrame::TfrxFrame() : leftLine_(this), topLine_(this), rightLine_(this), bottomLine_(this) {}

const TfrxClassInfo& TfrxFrame::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxFrame", nullptr, nullptr, [](TfrxClassInfo& c) {
    using F = TfrxFrame;
    TfrxPublish<F> p(c);
    p.Integer("Color", &F::Color, &F::SetColor).Default(clBlack);
    p.Boolean("DropShadow", &F::DropShadow, &F::SetDropShadow).Default(0);
    p.Float("ShadowWidth", &F::ShadowWidth, &F::SetShadowWidth).DefaultFloat(4);
    p.Integer("ShadowColor", &F::ShadowColor, &F::SetShadowColor).Default(clBlack);
    p.Enum("Style", frxFrameStyleType(), &F::Style, &F::SetStyle).Default(fsSolid);
    p.Set("Typ", frxFrameTypesType(), &F::Typ, &F::SetTyp).Default(0);
    p.Float("Width", &F::Width, &F::SetWidth).DefaultFloat(1);
    // The sides come after the frame's own values: those set all four sides.
    p.Object("LeftLine", "TfrxFrameLine", &F::LeftLinePtr).Stored(&F::IsLeftLineStored);
    p.Object("TopLine", "TfrxFrameLine", &F::TopLinePtr).Stored(&F::IsTopLineStored);
    p.Object("RightLine", "TfrxFrameLine", &F::RightLinePtr).Stored(&F::IsRightLineStored);
    p.Object("BottomLine", "TfrxFrameLine", &F::BottomLinePtr).Stored(&F::IsBottomLineStored);
  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxFrame);

// Overwrites any colour given to a single side before; to give one side its own colour, set it
// after this call.
void TfrxFrame::SetColor(TColor v) {
  color_ = v;
  for (TfrxFrameLine* line : {&leftLine_, &topLine_, &rightLine_, &bottomLine_}) line->SetColor(v);
}

void TfrxFrame::SetStyle(TfrxFrameStyle v) {
  style_ = v;
  for (TfrxFrameLine* line : {&leftLine_, &topLine_, &rightLine_, &bottomLine_}) line->SetStyle(v);
}

void TfrxFrame::SetWidth(double v) {
  width_ = v;
  for (TfrxFrameLine* line : {&leftLine_, &topLine_, &rightLine_, &bottomLine_}) line->SetWidth(v);
}

// Copies the frame's own values and the values of all four sides, while the sides keep pointing at
// this frame and not at the source's.
void TfrxFrame::Assign(const TfrxFrame& source) {
  color_ = source.color_;
  dropShadow_ = source.dropShadow_;
  shadowWidth_ = source.shadowWidth_;
  shadowColor_ = source.shadowColor_;
  style_ = source.style_;
  typ_ = source.typ_;
  width_ = source.width_;
  leftLine_.Assign(source.leftLine_);
  topLine_.Assign(source.topLine_);
  rightLine_.Assign(source.rightLine_);
  bottomLine_.Assign(source.bottomLine_);
}

// The sides are compared as well, so two frames with equal own values but one different side are
// not the same.
bool TfrxFrame::SameValues(const TfrxFrame& other) const {
  return color_ == other.color_ && dropShadow_ == other.dropShadow_ && shadowWidth_ == other.shadowWidth_ &&
         shadowColor_ == other.shadowColor_ && style_ == other.style_ && typ_ == other.typ_ &&
         width_ == other.width_ && leftLine_.SameValues(other.leftLine_) && topLine_.SameValues(other.topLine_) &&
         rightLine_.SameValues(other.rightLine_) && bottomLine_.SameValues(other.bottomLine_);
}

// ---------------------------------------------------------------------------------------
// TfrxView

TfrxView::TfrxView(TfrxComponent* owner) : TfrxReportComponent(owner), dataSetLink_(*this) {
  SetStyleFlags(StyleFlags() | csoStoredInFull);
}

// The data set link is built for the new view instead of being copied, and CopyName then carries
// over the source's link name.
TfrxView::TfrxView(const TfrxView& source, TfrxComponent* owner)
    : TfrxReportComponent(source, owner),
      device_(source.device_),
      frameWidth_(source.frameWidth_),
      scaleX_(source.scaleX_),
      scaleY_(source.scaleY_),
      offsetX_(source.offsetX_),
      offsetY_(source.offsetY_),
      align_(source.align_),
      brushStyle_(source.brushStyle_),
      color_(source.color_),
      cursor_(source.cursor_),
      dataSetLink_(*this),
      printable_(source.printable_),
      shiftMode_(source.shiftMode_),
      showHint_(source.showHint_),
      plainText_(source.plainText_) {
  frxCopyIfSet(dataField_, source.dataField_);
  frxCopyIfSet(tagStr_, source.tagStr_);
  frxCopyIfSet(savedTagStr_, source.savedTagStr_);
  frxCopyIfSet(url_, source.url_);
  frxCopyIfSet(savedURL_, source.savedURL_);
  frxCopyIfSet(hint_, source.hint_);
  dataSetLink_.CopyName(source.dataSetLink_);
  // frame_ was built with its sides pointing at this view's frame, so only values are copied into
  // it.
  frame_.Assign(source.frame_);
}

TfrxView::~TfrxView() = default;

const TfrxClassInfo& TfrxView::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxView", &TfrxReportComponent::StaticClassInfo(), nullptr, [](TfrxClassInfo& c) {
    using V = TfrxView;
    TfrxPublish<V> p(c);
    p.Enum("Align", frxAlignType(), &V::Align, &V::SetAlign).Default(baNone);
    p.Boolean("Printable", &V::Printable, &V::SetPrintable).Default(1);
    p.Enum("ShiftMode", frxShiftModeType(), &V::ShiftMode, &V::SetShiftMode).Default(smAlways);
    p.Publish("Left");
    p.Publish("Top");
    p.Publish("Width");
    p.Publish("Height");
    p.Publish("GroupIndex");
    p.Publish("Restrictions");
    p.Publish("Visible");
    p.Publish("OnAfterData");
    p.Publish("OnAfterPrint");
    p.Publish("OnBeforePrint");
    p.Publish("OnPreviewClick");
    p.Publish("OnPreviewDblClick");
    p.String("Hint", &V::Hint, &V::SetHint);
    p.Boolean("ShowHint", &V::ShowHint, &V::SetShowHint).Default(0);
    // Published by the concrete views, each its own choice of them.
    p.Enum("BrushStyle", frxBrushStyleType(), &V::BrushStyle, &V::SetBrushStyle).Default(bsSolid).Protected();
    p.Integer("Color", &V::Color, &V::SetColor).Default(clTransparent).Protected();
    p.Integer("Cursor", &V::Cursor, &V::SetCursor).Default(0).Protected();
    p.String("DataField", &V::DataField, &V::SetDataField).Protected();
    p.Reference("DataSet", "TfrxDataSet", &V::DataSet, &V::SetDataSet).Protected();
    p.String("DataSetName", &V::DataSetName, &V::SetDataSetName).Protected();
    p.Object("Frame", "TfrxFrame", &V::FramePtr).Protected();
    p.String("TagStr", &V::TagStr, &V::SetTagStr).Protected();
    p.String("URL", &V::URL, &V::SetURL).Protected();
  });
  return info;
}

// On removal the data set link forgets the component, so the view keeps no reference to a
// destroyed data set.
void TfrxView::Notification(TComponent* component, TOperation operation) {
  TfrxReportComponent::Notification(component, operation);
  if (operation == opRemove) dataSetLink_.Forget(component);
}

// Saves TagStr and URL before FetchData can replace their bracketed expressions, and makes this
// view the script's Self while it prints.
void TfrxView::BeforePrint() {
  TfrxReportComponent::BeforePrint();
  savedTagStr_ = tagStr_;
  savedURL_ = url_;
  if (TfrxComponent* report = OwningReport()) report->SetScriptSelf(this);
}

// Restores the text saved in BeforePrint, so the original expressions are expanded again the next
// time.
void TfrxView::AfterPrint() {
  TfrxReportComponent::AfterPrint();
  tagStr_ = savedTagStr_;
  url_ = savedURL_;
}

// Each [expression] is replaced by the report's ExpressionText of its inner text, and the search
// resumes after the inserted value, so brackets inside a value are not expanded again. For
// example, with values 2 and 5, "Page [Page#] of [TotalPages#]" becomes "Page 2 of 5". The text is
// returned unchanged when there is no owning report, and scanning stops at an unclosed bracket,
// which leaves the rest of the text as it is.
std::string TfrxView::ExpandBrackets(const std::string& text) {
  TfrxComponent* report = OwningReport();
  if (!report || text.find('[') == std::string::npos) return text;
  std::string out = text;
  size_t pos = 0;
  for (;;) {
    size_t open = out.find('[', pos);
    if (open == std::string::npos) break;
    const auto part = frx_brackets::FindBracketEnd<char>(out, "[", "]", open);
    if (!part.Closed) break;
    std::string value = report->ExpressionText(std::string(part.Expression));
    // part.End is the index of the closing bracket, so the replaced run covers everything from "["
    // through "]".
    out.replace(open, part.End - open + 1, value);
    pos = open + value.size();
  }
  return out;
}

void TfrxView::FetchData() {
  if (tagStr_.find('[') != std::string::npos) tagStr_ = ExpandBrackets(tagStr_);
  if (url_.find('[') != std::string::npos) url_ = ExpandBrackets(url_);
}

// ---------------------------------------------------------------------------------------
// TfrxStretcheable

const TfrxClassInfo& TfrxStretcheable::StaticClassInfo() {
  // StretchMode is declared here but kept protected, like the view's style properties.
  static const TfrxClassInfo info("TfrxStretcheable", &TfrxView::StaticClassInfo(), nullptr, [](TfrxClassInfo& c) {
    using S = TfrxStretcheable;
    TfrxPublish<S> p(c);
    p.Enum("StretchMode", frxStretchModeType(), &S::StretchMode, &S::SetStretchMode).Default(smDontStretch).Protected();
  });
  return info;
}

// ---------------------------------------------------------------------------------------
// Alignment of the direct view children

namespace {
struct AlignEntry {
  std::string key;
  TfrxView* view;
};

// Builds a string key that sorts by Left. A leading "1" for non-negative values and "0" for
// negative ones puts negative values first, and the number is right-aligned in nine characters
// with two decimals, so 3 becomes "1     3.00" and 12.5 becomes "1    12.50"; the space sorts
// before any digit.
std::string AlignKey(double left) {
  char buf[64];
  if (left >= 0)
    std::snprintf(buf, sizeof buf, "1%9.2f", left);
  else
    std::snprintf(buf, sizeof buf, "0%9.2f", -left);
  return buf;
}

// The spans must overlap by more than 0.0001, so views that only touch do not count: with a at top
// 0 and height 10 and b at top 10, the test 10 < 10 - 0.0001 fails.
bool OverlapVertically(const TfrxView& a, const TfrxView& b) {
  return b.AbsTop() < a.AbsTop() + a.Height() - 0.0001 && a.AbsTop() < b.AbsTop() + b.Height() - 0.0001;
}
}  // namespace

// Views aligned left or by width snap to the right edge of the nearest earlier view that overlaps
// them vertically, or to 0. Views aligned right or by width then reach the nearest later
// overlapping view, or the parent's width. Each pass reads positions that earlier moves have
// already changed.
void TfrxComponent::ApplyAlignment() {
  std::vector<AlignEntry> sorted;
  bool anyAligned = false;
  for (TfrxComponent* child : Objects())
    if (child->InheritsFrom(TfrxView::StaticClassInfo()))
      anyAligned = anyAligned || static_cast<TfrxView*>(child)->Align() != baNone;
  // Every page of a document is aligned again when it is built; most views are not aligned.
  if (!anyAligned) return;
  for (TfrxComponent* child : Objects())
    if (child->InheritsFrom(TfrxView::StaticClassInfo()))
      sorted.push_back({AlignKey(child->Left()), static_cast<TfrxView*>(child)});
  // The stable sort keeps the object order among views with equal Left.
  std::stable_sort(sorted.begin(), sorted.end(), [](const AlignEntry& a, const AlignEntry& b) { return a.key < b.key; });

  for (size_t i = 0; i < sorted.size(); ++i) {
    TfrxView& v = *sorted[i].view;
    if (v.Align() != baLeft && v.Align() != baWidth) continue;
    const TfrxView* neighbour = nullptr;
    // Walks back through the views that sort before this one, nearest first; for baWidth, a view
    // whose Left lies beyond this one's is skipped.
    for (size_t j = i; j-- > 0;) {
      const TfrxView& c = *sorted[j].view;
      if (v.Align() == baWidth && c.Left() > v.Left()) continue;
      if (OverlapVertically(v, c)) {
        neighbour = &c;
        break;
      }
    }
    // For example, view A at Left 0 with width 30 overlaps a baLeft view B at Left 50, so B moves
    // to Left 30 and keeps its width. A baWidth view moves only its left edge here; the right pass
    // sets its width.
    v.SetLeft(neighbour ? neighbour->Left() + neighbour->Width() : 0);
  }

  // Walks from the largest Left down, so each right-aligned view sees the neighbours to its right
  // already in place.
  for (size_t i = sorted.size(); i-- > 0;) {
    TfrxView& v = *sorted[i].view;
    if (v.Align() != baRight && v.Align() != baWidth) continue;
    const TfrxView* neighbour = nullptr;
    for (size_t j = i + 1; j < sorted.size(); ++j) {
      const TfrxView& c = *sorted[j].view;
      // For baWidth, views that end before this one's right edge are skipped.
      if (v.Align() == baWidth && c.Left() + c.Width() < v.Left() + v.Width()) continue;
      if (OverlapVertically(v, c)) {
        neighbour = &c;
        break;
      }
    }
    // For example, in a parent 200 wide, a baRight view 40 wide with no overlapping neighbour
    // moves to Left 160. A baWidth view at Left 30 whose neighbour starts at Left 150 gets width
    // 120.
    double edge = neighbour ? neighbour->Left() : Width();
    if (v.Align() == baRight)
      v.SetLeft(edge - v.Width());
    else
      v.SetWidth(edge - v.Left());
  }

  // Centre, bottom and client alignment depend only on the parent's size and not on neighbours,
  // and are applied in child order after the other two passes.
  for (TfrxComponent* child : Objects()) {
    if (!child->InheritsFrom(TfrxView::StaticClassInfo())) continue;
    TfrxView& v = *static_cast<TfrxView*>(child);
    switch (v.Align()) {
      case baCenter: v.SetLeft((Width() - v.Width()) / 2); break;
      case baBottom: v.SetTop(Height() - v.Height()); break;
      // The view fills the whole parent and covers any siblings in it.
      case baClient:
        v.SetLeft(0);
        v.SetTop(0);
        v.SetWidth(Width());
        v.SetHeight(Height());
        break;
      default: break;
    }
  }
}
