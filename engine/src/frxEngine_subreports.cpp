// TfrxEngine: subreports. An ordinary subreport prints its page's data bands at its place
// below the band that holds it, breaking pages as they need; the band after it goes on
// from the furthest point they reached. A subreport printed on its parent has the objects
// of the bands it prints merged into the band being prepared, which grows to hold them.
#include <algorithm>
#include <tuple>

#include "engine/frxEngine.h"
#include "platform/CodePage.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassSubreport.h"

#include "frxEngine_helpers.h"

std::vector<TfrxSubreport*> TfrxEngine::VisibleSubreports(const TfrxBand& band, bool printOnParent) {
  std::vector<TfrxSubreport*> found;
  for (TfrxComponent* c : band.Objects())
    if (auto* subreport = frxCast<TfrxSubreport>(c);
        subreport && subreport->Visible() && subreport->Page() && subreport->PrintOnParent() == printOnParent)
      found.push_back(subreport);
  return found;
}

void TfrxEngine::RunSubreports(const TfrxBand& band, const std::vector<TfrxSubreport*>& subreports) {
  const int savedPage = pages_.CurrentPage();
  const int savedColumn = curColumn_;
  const double savedX = curX_, savedY = curY_, savedOrigin = pageOriginX_;
  // The highest output page, then the highest column on it, then the lowest Y.
  std::tuple<int, int, double> furthest{savedPage, savedColumn, savedY};
  for (TfrxSubreport* subreport : subreports) {
    pages_.SetCurrentPage(savedPage);
    curColumn_ = savedColumn;
    pageOriginX_ = savedOrigin + subreport->Left();
    curX_ = savedX + subreport->Left();
    curY_ = savedY - band.GrownHeight + subreport->Top();
    RunSubreportPage(*subreport);
    furthest = std::max(furthest, std::make_tuple(pages_.CurrentPage(), curColumn_, curY_));
    if (report_.Terminated()) break;
  }
  pages_.SetCurrentPage(std::get<0>(furthest));
  curColumn_ = std::get<1>(furthest);
  curY_ = std::get<2>(furthest);
  curX_ = savedOrigin + (curColumn_ > 1 ? frxColumnOffset(*currentReportPage_, curColumn_) : 0);
  pageOriginX_ = savedOrigin;
}

void TfrxEngine::MergeSubreports(TfrxBand& band, const std::vector<TfrxSubreport*>& subreports) {
  if (outputTarget_) return;  // merged at the outermost level only
  band.OwnObjectCount = static_cast<int>(band.Objects().size());
  const double savedX = curX_, savedY = curY_, savedOrigin = pageOriginX_;
  // Puts the position back and ends the merge, also when a subreport fails.
  struct TMerging {
    TfrxEngine& engine;
    double x, y, origin;
    TfrxBand& band;
    ~TMerging() {
      engine.outputTarget_ = nullptr;
      engine.curX_ = x;
      engine.curY_ = y;
      engine.pageOriginX_ = origin;
      engine.activeBand_ = &band;
    }
  } merging{*this, savedX, savedY, savedOrigin, band};
  outputTarget_ = &band;
  for (TfrxSubreport* subreport : subreports) {
    pageOriginX_ = savedOrigin + subreport->Left();
    curX_ = subreport->Left();
    curY_ = subreport->Top();
    RunSubreportPage(*subreport);
    if (report_.Terminated()) break;
  }
}

void TfrxEngine::RunSubreportPage(const TfrxSubreport& subreport) {
  TfrxReportPage& page = *subreport.Page();
  if (std::find(subreportPages_.begin(), subreportPages_.end(), &page) != subreportPages_.end()) {
    // The report's texts are in the Windows code page.
    report_.Errors().Add(subreport.Name() + ": strona " + page.Name() +
                         codepage::Utf8ToAnsi(" jest już drukowana przez podraport; podraporty tworzą krąg"));
    return;
  }
  subreportPages_.push_back(&page);
  try {
    RunDataBands(page);
  } catch (...) {
    subreportPages_.pop_back();
    throw;
  }
  subreportPages_.pop_back();
}

void TfrxEngine::CopyIntoOutputTarget(const TfrxBand& band) {
  const double bandLeft = band.AbsLeft(), bandTop = band.AbsTop();
  for (TfrxComponent* object : band.AllObjects()) {
    auto* view = dynamic_cast<TfrxView*>(object);
    if (!view || dynamic_cast<TfrxSubreport*>(view)) continue;
    // A copy of the object as it is now, evaluated for this row, standing in the target
    // band at the place it has inside the subreport.
    TfrxComponent* copy = view->ClassInfo().Factory()(outputTarget_);
    copy->Assign(*view);
    copy->SetOutputAlias(view->OutputAlias());
    copy->SetSourceObject(view->SourceObject());
    copy->SetLeft(curX_ + view->AbsLeft() - bandLeft);
    copy->SetTop(curY_ + view->AbsTop() - bandTop);
    copy->SetParentFont(false);
    copy->SetFont(view->Font());
    if (auto* stretcheable = dynamic_cast<TfrxStretcheable*>(copy)) stretcheable->SetStretchMode(smDontStretch);
  }
}
