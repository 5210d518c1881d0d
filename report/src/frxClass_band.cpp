// Bands: the base with its shared flags and the child chain, every kind of band with
// its published choice of flags, the data band's record counter and columns, and the
// group header's drill-down differences.
#include <algorithm>
#include <initializer_list>
#include <set>

#include "report/frxClassBand.h"
#include "report/frxClassDataSet.h"
#include "report/frxClassPage.h"

namespace {

// Calls Publish once per name, in list order. The band kinds use it to expose flags that TfrxBand
// declares as Protected, so each kind shows only the flags it lists.
template <class T>
void PublishAll(TfrxPublish<T>& p, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) p.Publish(name);
}

// Serves as the factory stored in a class info. It constructs T under `owner` and returns it as a
// TfrxComponent*; the TfrxComponent constructor then files the object under the owner's report.
template <class T>
TfrxComponent* Create(TfrxComponent* owner) {
  return new T(owner);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TfrxBand

const TfrxClassInfo& TfrxBand::StaticClassInfo() {
  // The factory is nullptr, so TfrxComponent::CreateForDesigner returns nullptr for a plain
  // TfrxBand; only the registered kinds below can be created.
  static const TfrxClassInfo info("TfrxBand", &TfrxReportComponent::StaticClassInfo(), nullptr, [](TfrxClassInfo& c) {
    using B = TfrxBand;
    TfrxPublish<B> p(c);
    // Bare-name Publish calls make public the properties that TfrxComponent and
    // TfrxReportComponent declare as Protected. Vertical and OnAfterCalcHeight are declared here.
    p.Publish("Font");
    p.Publish("Height");
    p.Publish("Left");
    p.Publish("ParentFont");
    p.Publish("Restrictions");
    p.Publish("Top");
    p.Boolean("Vertical", &B::Vertical, &B::SetVertical).Default(0);
    p.Publish("Visible");
    p.Publish("Width");
    p.String("OnAfterCalcHeight", &B::OnAfterCalcHeight, &B::SetOnAfterCalcHeight);
    p.Publish("OnAfterPrint");
    p.Publish("OnBeforePrint");
    // The shared flags, published by the kinds that have them.
    p.Boolean("AllowSplit", &B::AllowSplit, &B::SetAllowSplit).Default(0).Protected();
    // Loading or editing Child goes through SetChildRef, which turns any component that is not a
    // TfrxChild into nullptr.
    p.Reference("Child", "TfrxChild", &B::ChildRef, &B::SetChildRef).Protected();
    p.Boolean("KeepChild", &B::KeepChild, &B::SetKeepChild).Default(0).Protected();
    p.Boolean("KeepTogether", &B::KeepTogether, &B::SetKeepTogether).Default(0).Protected();
    p.String("OutlineText", &B::OutlineText, &B::SetOutlineText).Protected();
    p.Boolean("PrintChildIfInvisible", &B::PrintChildIfInvisible, &B::SetPrintChildIfInvisible)
        .Default(0)
        .Protected();
    p.Boolean("PrintOnFirstPage", &B::PrintOnFirstPage, &B::SetPrintOnFirstPage).Default(1).Protected();
    p.Boolean("ReprintOnNewPage", &B::ReprintOnNewPage, &B::SetReprintOnNewPage).Default(0).Protected();
    p.Boolean("StartNewPage", &B::StartNewPage, &B::SetStartNewPage).Default(0).Protected();
    p.Boolean("Stretched", &B::Stretched, &B::SetStretched).Default(0).Protected();
    // The rule accepts a parent only if it is a TfrxReportPage or derives from one; the string is
    // the message that goes with a rejected parent.
    c.SetParentRule([](const TfrxComponent& parent) { return parent.InheritsFrom(TfrxReportPage::StaticClassInfo()); },
                    "a band belongs on a report page");
  });
  return info;
}

// Returns the position in the table below of the last class this band inherits from. A
// TfrxMasterData yields 6, and a TfrxChild yields 14. A band that matches no entry, such as
// TfrxNullBand, also yields 0, the same as TfrxReportTitle.
int TfrxBand::KindIndex() const {
  // In the engine's order; a class that derives from several entries takes the last.
  static const TfrxClassInfo* const kinds[] = {
      &TfrxReportTitle::StaticClassInfo(),   &TfrxReportSummary::StaticClassInfo(),
      &TfrxPageHeader::StaticClassInfo(),    &TfrxPageFooter::StaticClassInfo(),
      &TfrxHeader::StaticClassInfo(),        &TfrxFooter::StaticClassInfo(),
      &TfrxMasterData::StaticClassInfo(),    &TfrxDetailData::StaticClassInfo(),
      &TfrxSubdetailData::StaticClassInfo(), &TfrxDataBand4::StaticClassInfo(),
      &TfrxDataBand5::StaticClassInfo(),     &TfrxDataBand6::StaticClassInfo(),
      &TfrxGroupHeader::StaticClassInfo(),   &TfrxGroupFooter::StaticClassInfo(),
      &TfrxChild::StaticClassInfo(),         &TfrxColumnHeader::StaticClassInfo(),
      &TfrxColumnFooter::StaticClassInfo(),  &TfrxOverlay::StaticClassInfo(),
  };
  int index = 0;
  // Every entry is tested with no early exit, so a later match overrides an earlier one.
  for (int i = 0; i < static_cast<int>(std::size(kinds)); ++i)
    if (InheritsFrom(*kinds[i])) index = i;
  return index;
}

// Strips the first "Tfrx" and then the first "Band" from the class name. "TfrxPageHeader" gives
// "PageHeader", "TfrxDataBand4" gives "Data4" and "TfrxNullBand" gives "Null".
std::string TfrxBand::KindName() const {
  std::string name = ClassName();
  if (auto at = name.find("Tfrx"); at != std::string::npos) name.erase(at, 4);
  if (auto at = name.find("Band"); at != std::string::npos) name.erase(at, 4);
  return name;
}

TfrxComponent* TfrxBand::ChildRef() const { return child_; }

// A non-null component of the wrong class clears the link instead of raising an error. Only
// SetChild throws, and only on a cycle.
void TfrxBand::SetChildRef(TfrxComponent* c) {
  SetChild(c && c->InheritsFrom(TfrxChild::StaticClassInfo()) ? static_cast<TfrxChild*>(c) : nullptr);
}

// The new child's chain is walked before any state changes, so a rejected call leaves the old link
// intact. For example, if A->B->C already exists, C.SetChild(A) visits A, B and C, meets itself
// and throws. A null child skips the walk and just clears the link.
void TfrxBand::SetChild(TfrxChild* child) {
  // Follow the chain the new child starts; the visited set also ends a chain that
  // loops without us (none should, every link having passed this test).
  std::set<const TfrxBand*> visited;
  for (const TfrxBand* b = child; b && visited.insert(b).second; b = b->child_)
    if (b == this) throw EfrxBandError("Circular child reference is not allowed");
  // Drops the mutual free-notification with the old child only when it is being replaced.
  // Re-setting the same child keeps the link, since FreeNotification does not add duplicates.
  if (child_ && child_ != child) RemoveFreeNotification(child_);
  child_ = child;
  // Once registered, the child's destruction reaches Notification below, which clears child_ so
  // the band never holds a dangling pointer.
  if (child_) FreeNotification(child_);
}

// Calls the base first, which drops the component from freeNotifies_ and forwards the removal to
// owned components. Then it nulls every pointer this band keeps to the removed component: child_,
// entries in linkedBands_, HeaderBand, FooterBand and GroupBand.
void TfrxBand::Notification(TComponent* component, TOperation operation) {
  TfrxReportComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (child_ && static_cast<TComponent*>(child_) == component) child_ = nullptr;
  std::erase_if(linkedBands_, [component](TfrxBand* b) { return static_cast<TComponent*>(b) == component; });
  for (TfrxBand** link : {&HeaderBand, &FooterBand, &GroupBand})
    if (*link && static_cast<TComponent*>(*link) == component) *link = nullptr;
}

// ---------------------------------------------------------------------------------------
// The kinds

#define TFRX_BAND_KIND_INFO(Kind, Base, ...)                                                        \
  const TfrxClassInfo& Kind::StaticClassInfo() {                                                  \
    static const TfrxClassInfo info(#Kind, &Base::StaticClassInfo(), &Create<Kind>, [](TfrxClassInfo& c) { \
      TfrxPublish<Kind> p(c);                                                                      \
      PublishAll(p, {__VA_ARGS__});                                                                \
    });                                                                                            \
    return info;                                                                                   \
  }                                                                                                \
  TFRX_REGISTER_CLASS(Kind)

// Each macro use defines the kind's class info with the named base and a Create<Kind> factory,
// publishes the listed inherited flags and registers the class. TfrxReportTitle, TfrxReportSummary
// and TfrxChild publish the same six flags.
TFRX_BAND_KIND_INFO(TfrxReportTitle, TfrxBand, "AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible",
                    "StartNewPage", "Stretched");
TFRX_BAND_KIND_INFO(TfrxReportSummary, TfrxBand, "AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible",
                    "StartNewPage", "Stretched");
TFRX_BAND_KIND_INFO(TfrxChild, TfrxBand, "AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage",
                    "Stretched");
// The page header publishes PrintOnFirstPage but not AllowSplit, KeepChild or StartNewPage.
TFRX_BAND_KIND_INFO(TfrxPageHeader, TfrxBand, "Child", "PrintChildIfInvisible", "PrintOnFirstPage", "Stretched");
// Among the macro-defined kinds, only the header publishes ReprintOnNewPage.
TFRX_BAND_KIND_INFO(TfrxHeader, TfrxBand, "AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible",
                    "ReprintOnNewPage", "StartNewPage", "Stretched");
TFRX_BAND_KIND_INFO(TfrxFooter, TfrxBand, "AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched");
// The column header exposes only Child and Stretched.
TFRX_BAND_KIND_INFO(TfrxColumnHeader, TfrxBand, "Child", "Stretched");
// An empty list publishes nothing beyond what TfrxBand itself publishes; the trailing comma leaves
// __VA_ARGS__ empty.
TFRX_BAND_KIND_INFO(TfrxColumnFooter, TfrxBand, );
// TfrxNullBand is registered and creatable, but it is not in the KindIndex table.
TFRX_BAND_KIND_INFO(TfrxNullBand, TfrxBand, );
// The six data kinds add nothing to what TfrxDataBand publishes; only their class names and
// KindIndex positions differ.
TFRX_BAND_KIND_INFO(TfrxMasterData, TfrxDataBand, );
TFRX_BAND_KIND_INFO(TfrxDetailData, TfrxDataBand, );
TFRX_BAND_KIND_INFO(TfrxSubdetailData, TfrxDataBand, );
TFRX_BAND_KIND_INFO(TfrxDataBand4, TfrxDataBand, );
TFRX_BAND_KIND_INFO(TfrxDataBand5, TfrxDataBand, );
TFRX_BAND_KIND_INFO(TfrxDataBand6, TfrxDataBand, );

// Written out by hand because the page footer declares a property of its own. With PrintOnLastPage
// defaulting to true, both page flags default to true.
const TfrxClassInfo& TfrxPageFooter::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxPageFooter", &TfrxBand::StaticClassInfo(), &Create<TfrxPageFooter>,
                                  [](TfrxClassInfo& c) {
                                    using B = TfrxPageFooter;
                                    TfrxPublish<B> p(c);
                                    p.Publish("PrintOnFirstPage");
                                    p.Boolean("PrintOnLastPage", &B::PrintOnLastPage, &B::SetPrintOnLastPage)
                                        .Default(1);
                                  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxPageFooter);

// The overlay publishes none of the shared flags, only its own PrintOnTop, which defaults to
// false.
const TfrxClassInfo& TfrxOverlay::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxOverlay", &TfrxBand::StaticClassInfo(), &Create<TfrxOverlay>,
                                  [](TfrxClassInfo& c) {
                                    using B = TfrxOverlay;
                                    TfrxPublish<B> p(c);
                                    p.Boolean("PrintOnTop", &B::PrintOnTop, &B::SetPrintOnTop).Default(0);
                                  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxOverlay);

// The calls keep the property names in alphabetical order, with the footer's own
// HideIfSingleDataRecord placed between the shared flags.
const TfrxClassInfo& TfrxGroupFooter::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxGroupFooter", &TfrxBand::StaticClassInfo(), &Create<TfrxGroupFooter>,
                                  [](TfrxClassInfo& c) {
                                    using B = TfrxGroupFooter;
                                    TfrxPublish<B> p(c);
                                    p.Publish("AllowSplit");
                                    p.Publish("Child");
                                    p.Boolean("HideIfSingleDataRecord", &B::HideIfSingleDataRecord,
                                              &B::SetHideIfSingleDataRecord)
                                        .Default(0);
                                    PublishAll(p, {"KeepChild", "PrintChildIfInvisible", "Stretched"});
                                  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxGroupFooter);

// ---------------------------------------------------------------------------------------
// TfrxDataBand

// A new band without a dataset prints one row (rowCount_), as one placed in the designer
// should.
TfrxDataBand::TfrxDataBand(TfrxComponent* owner) : TfrxBand(owner), dataSetLink_(*this) {}

// Declaring the destructor here frees the lazily created record counter held in recordCounter_.
TfrxDataBand::~TfrxDataBand() = default;

// There is no factory, so only the six registered data kinds can be created. Columns defaults to
// 0, and RowCount has no declared default.
const TfrxClassInfo& TfrxDataBand::StaticClassInfo() {
  static const TfrxClassInfo info("TfrxDataBand", &TfrxBand::StaticClassInfo(), nullptr, [](TfrxClassInfo& c) {
    using B = TfrxDataBand;
    TfrxPublish<B> p(c);
    p.Publish("AllowSplit");
    p.Publish("Child");
    p.Integer("Columns", &B::Columns, &B::SetColumns).Default(0);
    p.Float("ColumnWidth", &B::ColumnWidth, &B::SetColumnWidth);
    p.Float("ColumnGap", &B::ColumnGap, &B::SetColumnGap);
    p.Reference("DataSet", "TfrxDataSet", &B::DataSet, &B::SetDataSet);
    p.String("DataSetName", &B::DataSetName, &B::SetDataSetName);
    p.Boolean("FooterAfterEach", &B::FooterAfterEach, &B::SetFooterAfterEach).Default(0);
    p.Publish("KeepChild");
    p.Boolean("KeepFooter", &B::KeepFooter, &B::SetKeepFooter).Default(0);
    p.Boolean("KeepHeader", &B::KeepHeader, &B::SetKeepHeader).Default(0);
    PublishAll(p, {"KeepTogether", "OutlineText", "PrintChildIfInvisible"});
    p.Boolean("PrintIfDetailEmpty", &B::PrintIfDetailEmpty, &B::SetPrintIfDetailEmpty).Default(0);
    p.Integer("RowCount", &B::RowCount, &B::SetRowCount);
    PublishAll(p, {"StartNewPage", "Stretched"});
    p.String("OnMasterDetail", &B::OnMasterDetail, &B::SetOnMasterDetail);
  });
  return info;
}

// Once the record counter exists it is the source of the count; before that, rowCount_ holds it.
int32_t TfrxDataBand::RowCount() const { return recordCounter_ ? recordCounter_->RangeEndCount() : rowCount_; }

// Updates both stores so that RowCount returns the new value whether or not the counter has been
// created yet.
void TfrxDataBand::SetRowCount(int32_t count) {
  rowCount_ = count;
  if (recordCounter_) recordCounter_->SetRangeEndCount(count);
}

// Creates the counter on first use, with no owner, so it never appears in any component list. Its
// range end is set to reCount, seeded from rowCount_; a band that was never given a dataset
// therefore counts rowCount_ records.
TfrxUserDataSet& TfrxDataBand::RecordCounter() {
  if (!recordCounter_) {
    recordCounter_ = std::make_unique<TfrxUserDataSet>(nullptr);
    recordCounter_->SetRangeEnd(reCount);
    recordCounter_->SetRangeEndCount(rowCount_);
  }
  return *recordCounter_;
}

// Any column past columns_ wraps to 1, and column 1 resets ColumnsBottom. The band's left edge is
// (column - 1) * (columnWidth_ + columnGap_): with width 200 and gap 10, column 3 gives 420. With
// columns_ at 2, column 3 becomes 1 and gives 0.
void TfrxDataBand::SetCurrentColumn(int column) {
  if (column > columns_) column = 1;
  currentColumn_ = column;
  if (column == 1) ColumnsBottom = 0;
  SetLeft((column - 1) * (columnWidth_ + columnGap_));
}

// After the band's own cleanup, the dataset link is told to forget the removed component.
void TfrxDataBand::Notification(TComponent* component, TOperation operation) {
  TfrxBand::Notification(component, operation);
  if (operation == opRemove) dataSetLink_.Forget(component);
}

// ---------------------------------------------------------------------------------------
// TfrxGroupHeader

const TfrxClassInfo& TfrxGroupHeader::StaticClassInfo() {
  // Drill-down flags, ResetPageNumbers, ShowFooterIfDrillDown and ShowChildIfDrillDown all default
  // to false.
  static const TfrxClassInfo info("TfrxGroupHeader", &TfrxBand::StaticClassInfo(), &Create<TfrxGroupHeader>,
                                  [](TfrxClassInfo& c) {
                                    using B = TfrxGroupHeader;
                                    TfrxPublish<B> p(c);
                                    PublishAll(p, {"AllowSplit", "Child"});
                                    p.String("Condition", &B::Condition, &B::SetCondition);
                                    p.Boolean("DrillDown", &B::DrillDown, &B::SetDrillDown).Default(0);
                                    p.Boolean("ExpandDrillDown", &B::ExpandDrillDown, &B::SetExpandDrillDown)
                                        .Default(0);
                                    PublishAll(p, {"KeepChild", "KeepTogether", "ReprintOnNewPage", "OutlineText",
                                                   "PrintChildIfInvisible"});
                                    p.Boolean("ResetPageNumbers", &B::ResetPageNumbers, &B::SetResetPageNumbers)
                                        .Default(0);
                                    p.Boolean("ShowFooterIfDrillDown", &B::ShowFooterIfDrillDown,
                                              &B::SetShowFooterIfDrillDown)
                                        .Default(0);
                                    p.Boolean("ShowChildIfDrillDown", &B::ShowChildIfDrillDown,
                                              &B::SetShowChildIfDrillDown)
                                        .Default(0);
                                    PublishAll(p, {"StartNewPage", "Stretched"});
                                    p.String("DrillName", &B::DrillName, &B::SetDrillName);
                                  });
  return info;
}
TFRX_REGISTER_CLASS(TfrxGroupHeader);

// Appends DrillName only while drill-down is on, after the base class's differences. With
// drillName_ "G1" it adds ` DrillName="G1"`.
std::string TfrxGroupHeader::WriteDifferences(const TfrxComponent* reference) const {
  std::string out = TfrxBand::WriteDifferences(reference);
  if (drillDown_) out += " DrillName=\"" + drillName_ + "\"";
  return out;
}
