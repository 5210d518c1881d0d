// TfrxEngine: showing one band. Preparing it for the current row (stretching its
// objects and shifting those below), placing it on the page, splitting it over pages
// and columns when it does not fit, and releasing it back to its template state.
#include <algorithm>
#include <map>

#include "engine/frxEngine.h"
#include "frxEngine_helpers.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassSubreport.h"

namespace {

// Tolerance for comparing positions. Edges that only touch, or that differ by a rounding error, do
// not count as overlapping.
constexpr double kEpsilon = 0.0001;

// Whether two ranges overlap: each starts more than kEpsilon before the other ends.
bool RangesOverlap(double start1, double end1, double start2, double end2) {
  // Example: [0,10] and [10,20]. 0 < 19.9999 holds, but 10 < 9.9999 fails, so the ranges do not
  // overlap.
  return start1 < end2 - kEpsilon && start2 < end1 - kEpsilon;
}

TfrxStretcheable* AsStretcheable(TfrxComponent* c) { return frxCast<TfrxStretcheable>(c); }

// Components that are not views always shift.
TfrxShiftMode ShiftModeOf(const TfrxReportComponent& c) {
  auto* view = frxCast<const TfrxView>(&c);
  return view ? view->ShiftMode() : smAlways;
}

bool IsNullBand(const TfrxBand& band) { return frxCast<const TfrxNullBand>(&band) != nullptr; }

// An object's rectangle in page coordinates, for the shift tree.
struct TShiftRect {
  TfrxReportComponent* Object = nullptr;  // none: the sentinel above the band
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
};

// Only the vertical extents are compared. BuildShiftTree uses this to tell "below" apart from
// "beside".
bool OverlapY(const TShiftRect& a, const TShiftRect& b) { return RangesOverlap(a.Top, a.Bottom(), b.Top, b.Bottom()); }

// Moves the shift children of `parent` (an object, or the band) as their ShiftMode says,
// depth first. An object below two growing neighbours is reached twice: it moves by the
// larger offset, not by their sum, so `reached` remembers the offset each object got.
class TShifter {
 public:
  // dy is how far `parent` has already moved. For each dependent, the case works out how far the
  // dependent itself moves and passOn, the offset its own dependents receive; the walk then
  // recurses with passOn.
  void Shift(TfrxReportComponent& parent, bool parentIsBand, double dy) {
    for (TfrxReportComponent* c : parent.ShiftDependents()) {
      double passOn = 0;
      switch (ShiftModeOf(*c)) {
        case smAlways: {
          auto found = reached_.find(c);
          // If the object was already reached with an equal or larger offset, it is skipped along
          // with its subtree, which already moved at least as far. Example: reached with 5 and
          // then 8, it moves 5 and then 3 more; reached with 8 and then 5, the second visit does
          // nothing.
          if (found != reached_.end() && found->second >= dy) continue;
          const double before = found == reached_.end() ? 0 : found->second;
          reached_[c] = dy;
          c->SetTop(c->Top() + dy - before);
          // Dependents move by this object's move plus its own growth.
          passOn = dy + c->ExtraHeight;
          break;
        }
        // The object moves only if the parent's bottom, after growth and shift, now reaches into
        // it, and then only down to that bottom. Example: parent bottom 30 and object top 25, so
        // it moves to 30 and passes on 5 plus its growth. Objects directly under the band never
        // move this way. This case writes nothing to reached_.
        case smWhenOverlapped: {
          const double parentBottom = parent.Top() + parent.Height();
          if (parentIsBand || c->Top() >= parentBottom) {
            passOn = c->ExtraHeight;
          } else {
            passOn = parentBottom - c->Top() + c->ExtraHeight;
            c->SetTop(parentBottom);
          }
          break;
        }
        // The object itself stays put, but the parent's offset and its own growth still reach its
        // dependents. It is recorded so the larger-offset rule applies to it.
        case smDontShift: {
          auto found = reached_.find(c);
          if (found != reached_.end() && found->second >= dy) continue;
          reached_[c] = dy;
          passOn = dy + c->ExtraHeight;
          break;
        }
      }
      Shift(*c, false, passOn);
    }
  }

 private:
  // The offset applied to each object in the current pass. ShiftObjects builds a new TShifter for
  // each pass, so offsets never carry over between rows.
  std::map<const TfrxReportComponent*, double> reached_;
};

}  // namespace

// --- showing -------------------------------------------------------------------------------------

void TfrxEngine::ShowBand(TfrxBand* band) { ShowBandReturningVisible(band); }

// Returns false for a null band. BeginKeep runs before the band and FinishKeep after its child
// chain, so the band and its children are kept together. Children go through ShowBand, so a chain
// of children is followed link by link.
bool TfrxEngine::ShowBandReturningVisible(TfrxBand* band) {
  if (!band) return false;
  if (band->KeepChild()) BeginKeep(band);
  const bool visible = PlaceBand(*band);
  if (band->Child() && (visible || band->PrintChildIfInvisible())) ShowBand(band->Child());
  if (band->KeepChild()) FinishKeep(band);
  // A printed data row opens the page run for keeping.
  if (visible && frxCast<TfrxDataBand>(band) && !band->Vertical()) noBandPlaced_ = false;
  // A row counts once the band and its children are out.
  if (frxCast<TfrxDataBand>(band)) aggregates_.AddRow(band, 0);
  return visible;
}

// Without a current page nothing is shown. A null result from FirstBandOfClass falls through to
// ShowBand's null check.
void TfrxEngine::ShowBandOfClass(const TfrxClassInfo& bandClass) {
  if (currentReportPage_) ShowBand(currentReportPage_->FirstBandOfClass(bandClass));
}

// Vertical bands are placed on their own path. A page header with vertical cells is placed like a
// plain band.
bool TfrxEngine::PlaceBand(TfrxBand& band) {
  if (band.Vertical()) return ShowVerticalBand(band);
  const bool withCells = band.HasVerticalCells && !frxCast<TfrxPageHeader>(&band);
  if (withCells) {
    // The cells are produced first; the band then carries them, and is never split.
    const bool allowSplit = band.AllowSplit();
    // AllowSplit is switched off while the cells run, and verticalMaster_ is cleared afterwards.
    // Both steps are undone on the normal path and on the exception path alike.
    band.SetAllowSplit(false);
    RunVerticalBands(band);
    try {
      const bool visible = PlaceBandItself(band);
      band.SetAllowSplit(allowSplit);
      verticalMaster_ = nullptr;
      return visible;
    } catch (...) {
      band.SetAllowSplit(allowSplit);
      verticalMaster_ = nullptr;
      throw;
    }
  }
  return PlaceBandItself(band);
}

bool TfrxEngine::PlaceBandItself(TfrxBand& band) {
  auto* dataBand = frxCast<TfrxDataBand>(&band);
  const bool rowBand = dataBand || frxCast<TfrxGroupHeader>(&band);
  // The page is broken before the band only when all of these hold: no page is held open, the band
  // is visible and asks for a new page, nothing is being merged into an output target, and the
  // band is not the first row of a data band or group header. The last condition keeps the first
  // row from leaving an empty page behind it.
  if (!inOpenPage_ && band.Visible() && band.StartNewPage() && !outputTarget_ && (!rowBand || band.BandRowNo != 1)) {
    pageBreakBand_ = &band;
    auto* group = frxCast<TfrxGroupHeader>(&band);
    // For a group header that resets page numbers, the logical numbering is closed before the new
    // page opens.
    if (group && group->ResetPageNumbers()) pages_.CloseLogicalNumbering();
    NewPage();
    pageBreakBand_ = nullptr;
  }

  // PrepareBand can stretch the band and its scripts can hide it, so the height and visibility are
  // read only afterwards. GrownHeight holds the height after preparation.
  PrepareBand(band);
  band.GrownHeight = band.Height();
  const bool visible = band.Visible();
  std::vector<TfrxSubreport*> subreports;
  if (visible) {
    const bool multiColumn = dataBand && dataBand->Columns() > 1;
    const bool fitTested =
        !multiColumn && !frxCast<TfrxOverlay>(&band) && !IsNullBand(band) && !outputTarget_;
    bool split = false;
    if (fitTested && FreeSpace() < band.Height()) {
      // A band taller than the page's usable height would not fit on a fresh page either, so it is
      // split even without AllowSplit or while keeping. Example: page 1000 with bottom bands of
      // 100 leaves 900, so a 950 band is split.
      const bool tallerThanPage = band.Height() > PageHeight() - BottomBandsHeight();
      if ((band.AllowSplit() && !holding_) || tallerThanPage) {
        // A non-splittable oversized band that is past the first row and does not start its own
        // page first moves to a new column, so its split begins at the top.
        if (!band.AllowSplit() && band.BandRowNoThrough > 1 && !band.StartNewPage()) {
          activeBand_ = &band;
          NewColumn();
        }
        if (holding_ && heldBand_ == &band) DropKeeping();
        SplitBand(band);
        split = true;
      } else {
        // Suppressed values are re-armed and the band is prepared again before it moves, so those
        // memos print their value on the new page.
        if (!holding_) RepeatForSuppression(band);
        // The child of a page header never breaks the page.
        if (!(frxCast<TfrxChild>(&band) && inPageHeader_)) NewColumn();
      }
    }
    if (!split) {
      if (!IsNullBand(band)) {
        // A multi-column data band sits at the current column's X plus its own Left.
        band.SetLeft(multiColumn ? curX_ + dataBand->Left() : curX_);
        band.SetTop(curY_);
      }
      // In the output chain, merging copies objects into the target band and the vertical master
      // has its own output. Otherwise the band is emitted, but not when the page held open already
      // has it.
      if (outputTarget_)
        CopyIntoOutputTarget(band);
      else if (&band == verticalMaster_)
        OutputVerticalMaster(band);
      else if (!inOpenPage_ || !pages_.PageHasBand(band))
        pages_.EmitBand(band);
      // Null bands never advance the vertical position.
      if (!IsNullBand(band)) curY_ += band.Height();
    }
    // Ordinary subreports are collected before ReleaseBand restores the objects, and run after it.
    // RunSubreports places them relative to the band using GrownHeight.
    subreports = VisibleSubreports(band, false);
  }
  ReleaseBand(band);
  aggregates_.ResetShownIn(&band);
  if (!subreports.empty()) RunSubreports(band, subreports);
  return visible;
}

// --- preparing -------------------------------------------------------------------------------------

std::vector<TfrxComponent*> TfrxEngine::OwnObjects(const TfrxBand& band) const {
  // An OwnObjectCount of -1 means every object is the band's own. Example: 4 template objects plus
  // 3 merged ones gives OwnObjectCount 4, so only the first 4 are returned.
  std::vector<TfrxComponent*> objects = band.Objects();
  // The cells copied into the band that carries vertical bands, and the objects merged
  // from subreports, are already evaluated.
  if (band.OwnObjectCount >= 0 &&
      static_cast<size_t>(band.OwnObjectCount) < objects.size())
    objects.resize(static_cast<size_t>(band.OwnObjectCount));
  return objects;
}

void TfrxEngine::PrepareBand(TfrxBand& band) {
  activeBand_ = &band;
  // The shift tree is built once per band, the first time it has no shift dependents.
  if (band.ShiftDependents().empty()) BuildShiftTree(band);
  report_.SetCurrentObjectName(band.Name());
  band.BeforePrint();
  report_.FireBeforePrint(band);

  bool grew = false;
  std::vector<TfrxSubreport*> onParent;
  for (TfrxComponent* object : OwnObjects(band)) {
    auto* c = frxCast<TfrxReportComponent>(object);
    if (!c) continue;
    report_.SetCurrentObjectName(c->Name());
    c->BeforePrint();
    // BeforePrint runs and ExtraHeight is reset for every own object, even on a hidden band, so
    // ReleaseBand's AfterPrint always has a matching call. The band's visibility is re-checked at
    // each step because an object's event may hide it.
    c->ExtraHeight = 0;
    if (!band.Visible()) continue;
    report_.FireBeforePrint(*c);
    if (!c->Visible()) continue;
    c->FetchData();
    report_.RunScriptEvent(c, c->OnAfterData());
    if (auto* subreport = frxCast<TfrxSubreport>(c); subreport && subreport->PrintOnParent() && subreport->Page())
      onParent.push_back(subreport);
    TfrxStretcheable* s = AsStretcheable(c);
    // Only growth is recorded; a shorter calculated height changes nothing. Example: height 20 and
    // CalcHeight 35 give ExtraHeight 15 and a height of 35.
    if (!s || s->StretchMode() == smDontStretch) continue;
    const double h = s->CalcHeight();
    if (h > s->Height()) {
      s->ExtraHeight = h - s->Height();
      s->SetHeight(h);
      grew = true;
    }
  }
  if (!band.Visible()) return;
  // Shifting runs only when some object grew.
  if (grew) ShiftObjects(band);
  // Merging comes after shifting, so each subreport is laid out at its shifted Left and Top.
  if (!onParent.empty()) MergeSubreports(band, onParent);

  // The lowest bottom over all objects, merged ones included. A stretched band with no objects
  // gets height 0.
  double bottom = 0;
  for (TfrxComponent* c : band.Objects()) bottom = std::max(bottom, c->Top() + c->Height());
  if (band.Stretched()) band.SetHeight(bottom);
  report_.SetCurrentObjectName(band.Name());
  report_.RunScriptEvent(&band, band.OnAfterCalcHeight());
  // bottom is computed before OnAfterCalcHeight. A height the script sets there does not change
  // how far smMaxHeight objects reach.
  for (TfrxComponent* c : band.Objects())
    if (TfrxStretcheable* s = AsStretcheable(c); s && s->StretchMode() == smMaxHeight) s->SetHeight(bottom - s->Top());
}

// After-print events fire only for a visible band. AfterPrint runs on every own object in any
// case, pairing with PrepareBand's BeforePrint calls.
void TfrxEngine::ReleaseBand(TfrxBand& band) {
  const std::vector<TfrxComponent*> own = OwnObjects(band);
  if (band.Visible())
    for (TfrxComponent* object : own)
      if (auto* c = frxCast<TfrxReportComponent>(object)) {
        report_.SetCurrentObjectName(c->Name());
        report_.FireAfterPrint(*c);
      }
  for (TfrxComponent* object : own)
    if (auto* c = frxCast<TfrxReportComponent>(object)) c->AfterPrint();
  report_.FireAfterPrint(band);
  band.AfterPrint();
  if (band.OwnObjectCount != -1) {
    // Objects added during output (merged subreports, cells of vertical bands) go with it.
    while (static_cast<int>(band.Objects().size()) > band.OwnObjectCount) delete band.Objects().back();
    band.OwnObjectCount = -1;
  }
}

void TfrxEngine::RepeatForSuppression(TfrxBand& band) {
  // Nothing is done unless the band has memos that suppress repeated values and carries no
  // vertical cells.
  if (!frxForgetRepeatedValues(band) || band.HasVerticalCells) return;
  ReleaseBand(band);
  // The row numbers are set back to the band's, so the second preparation evaluates the same row.
  // secondScriptCall_ is raised only for that preparation.
  rowNo_ = band.BandRowNo;
  rowNoThrough_ = band.BandRowNoThrough;
  TFlagScope second(secondScriptCall_, true);
  PrepareBand(band);
  // The re-prepared band may come out at a different height.
  band.GrownHeight = band.Height();
}

// --- shifting ---------------------------------------------------------------------------------------

void TfrxEngine::BuildShiftTree(TfrxBand& band) {
  std::vector<TShiftRect> rects;
  // The sentinel is a one-unit strip just above the band's top, as wide as the band. Objects it
  // reaches with nothing in between become the band's own shift dependents.
  rects.push_back({nullptr, 0, band.Top() - 2, band.Width(), 1});
  std::vector<TShiftRect> objects;
  for (TfrxComponent* object : band.Objects())
    if (auto* c = frxCast<TfrxReportComponent>(object)) {
      c->ShiftDependents().clear();
      objects.push_back({c, c->AbsLeft(), c->AbsTop(), c->Width(), c->Height()});
    }
  // Objects with equal tops stay in template order.
  std::stable_sort(objects.begin(), objects.end(),
                   [](const TShiftRect& a, const TShiftRect& b) { return a.Top < b.Top; });
  rects.insert(rects.end(), objects.begin(), objects.end());

  for (size_t i = 0; i < rects.size(); ++i) {
    const TShiftRect& a = rects[i];
    std::vector<TfrxReportComponent*>& children = a.Object ? a.Object->ShiftDependents() : band.ShiftDependents();
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const TShiftRect& b = rects[j];
      // b can depend on a only if it lies wholly below a and shares part of a's horizontal span.
      if (OverlapY(a, b) || b.Top <= a.Top || !RangesOverlap(a.Left, a.Right(), b.Left, b.Right())) continue;
      const double commonLeft = std::max(a.Left, b.Left), commonRight = std::min(a.Right(), b.Right());
      bool screened = false;
      // If some rect between them in sorted order is clear of both vertically and covers part of
      // their shared span, b depends on that rect rather than on a. Example: a at 0–10, k at 20–30
      // and b at 40–50 in the same columns, so b is not a's child.
      for (size_t k = i + 1; k < j && !screened; ++k) {
        const TShiftRect& c = rects[k];
        screened = !OverlapY(c, a) && !OverlapY(c, b) && RangesOverlap(c.Left, c.Right(), commonLeft, commonRight);
      }
      if (!screened) children.push_back(b.Object);
    }
  }
}

// The walk starts from the band with offset 0. ExtraHeight is zeroed afterwards because it exists
// only to feed this pass.
void TfrxEngine::ShiftObjects(TfrxBand& band) {
  TShifter().Shift(band, true, 0);
  for (TfrxComponent* object : band.Objects())
    if (auto* c = frxCast<TfrxReportComponent>(object)) c->ExtraHeight = 0;
}
