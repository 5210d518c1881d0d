// TfrxEngine: the run and its passes, the page run of each report page, page and column
// breaks, the bands placed at fixed places of a page (footer, overlays, column footer)
// and the header list repeated on every new page or column.
#include "engine/frxEngine.h"

#include <cmath>
#include <utility>

#include "prepared/frxPreviewPages.h"
#include "report/frxClassDataSet.h"

#include "frxEngine_helpers.h"

namespace {

// Returns null when the component is not a dataset, so RunReportPage below treats a page whose
// DataSet is some other component as having no dataset.
TfrxDataSet* AsDataSet(TfrxComponent* c) { return frxCast<TfrxDataSet>(c); }

}  // namespace

// Only the first item for the band is removed. Returning right after erase keeps the loop from
// advancing an iterator that erase has invalidated.
void TfrxHeaderList::RemoveItem(const TfrxBand* band) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->Band == band) {
      items_.erase(it);
      return;
    }
}

void TfrxCustomEngine::AddAnchor(const std::string& text) { pages_.AddAnchor(text); }

int TfrxCustomEngine::GetAnchorPage(const std::string& text) const { return pages_.GetAnchorPage(text); }

// --- the run -----------------------------------------------------------------------------------

std::vector<TfrxReportPage*> TfrxEngine::ReportPages() const {
  std::vector<TfrxReportPage*> pages;
  for (TfrxComponent* c : report_.Objects())
    if (auto* page = frxCast<TfrxReportPage>(c)) pages.push_back(page);
  return pages;
}

// Adds at most one error per page. The Report/Page clash stops the scan of all later pages. The
// result checks the whole error list, so errors already recorded before this call also make it
// return false.
bool TfrxEngine::CheckDataSetConflicts() {
  TfrxComponent* reportDataSet = report_.DataSet();
  for (TfrxReportPage* page : ReportPages()) {
    if (reportDataSet && page->DataSet() == reportDataSet) {
      report_.Errors().Add("Cannot use the same dataset for Report.DataSet and Page.DataSet");
      break;
    }
    const char* conflict = nullptr;
    for (TfrxBand* band : page->LinkedBands()) {
      auto* data = frxCast<TfrxDataBand>(band);
      if (data && reportDataSet && data->DataSet() == reportDataSet) {
        conflict = "Cannot use the same dataset for Report.DataSet and Band.DataSet";
        break;
      }
    }
    // The Page/Band check runs only when the Report/Band check found nothing for this page, so a
    // page reports one clash at most.
    if (!conflict && page->DataSet())
      for (TfrxBand* band : page->LinkedBands()) {
        auto* data = frxCast<TfrxDataBand>(band);
        if (data && data->DataSet() == page->DataSet()) {
          conflict = "Cannot use the same dataset for Page.DataSet and Band.DataSet";
          break;
        }
      }
    if (conflict) report_.Errors().Add(conflict);
  }
  return report_.Errors().Empty();
}

// Returns false when a dataset clash is found or a dialog is cancelled. Exceptions propagate, but
// only after cleanUp has run.
bool TfrxEngine::RunReport() {
  lastFooterHeight_ = 0;
  pages_.StartRun();
  pages_.SetNewPageMode(TfrxNewPageMode::Append);
  startDate_ = startTime_ = frxNow();
  running_ = true;
  holding_ = false;
  curVColumn_ = 0;
  aggregates_.ClearList();
  bool started = false, cancelled = false;
  // cleanUp runs on every exit path, including the rethrow below. Errors from Finalize are
  // recorded instead of thrown, so cleanUp always finishes and never replaces an exception already
  // in flight.
  auto cleanUp = [&] {
    PutCellsBack();
    verticalMaster_ = nullptr;
    bandPath_.clear();
    groupRows_.clear();
    openOutlines_.clear();
    // The items point at template bands, which a reload after the run may replace.
    aggregates_.ClearList();
    pages_.EndRun();
    running_ = false;
    report_.StopFieldBindings();
    try {
      report_.DataSets().Finalize();
    } catch (const std::exception& e) {
      report_.Errors().Add(e.what());
    }
  };
  try {
    LinkAllPages();
    if (!CheckDataSetConflicts()) {
      cleanUp();
      return false;
    }
    report_.DataSets().Initialize();
    // Set before OnStartReport, so OnStopReport still runs when OnStartReport itself throws, but
    // not when linking or Initialize failed.
    started = true;
    report_.RunScriptEvent(&report_, report_.OnStartReport);
    cancelled = !RunDialogs();
    if (!cancelled) RunPasses();
  } catch (...) {
    if (started) {
      try {
        report_.RunScriptEvent(&report_, report_.OnStopReport);
      } catch (...) {
        // The first error is the one the caller must see.
      }
    }
    cleanUp();
    throw;
  }
  report_.RunScriptEvent(&report_, report_.OnStopReport);
  cleanUp();
  return !cancelled;
}

// Every source page is registered, and its aggregate cells are mapped to their home bands, before
// any output is produced.
void TfrxEngine::RunPasses() {
  for (TfrxReportPage* page : ReportPages()) {
    pages_.RegisterSourcePage(*page);
    aggregates_.CollectPage(*page, [this](const TfrxComponent& cell) { return HomeBandOf(cell); });
  }
  // With a single pass, the only pass is also the final one. With a double pass, totalPages_ stays
  // 0 throughout the first pass.
  finalPass_ = !DoublePass();
  totalPages_ = 0;
  pages_.StartPass();
  report_.StartFieldBindings();
  RunPages();
  if (!DoublePass()) return;
  // The page count from the first pass becomes the total, e.g. 12 pages makes totalPages_ 12, so
  // the second pass can print "page 3 of 12".
  totalPages_ = pages_.Count();
  pages_.SetCurrentPage(pages_.Count() - 1);
  pages_.DropPassOutput();
  aggregates_.ClearValues();
  finalPass_ = true;
  // The first pass records positions only, so its pages cannot stand as the result: a
  // run stopped during it is run again in full and stops at the same place when a script
  // stopped it.
  report_.SetTerminated(false);
  report_.StartFieldBindings();
  RunPages();
}

// isOpeningPage_ is raised once per pass. With a report dataset, the whole page list runs once per
// record; without one, it runs once.
void TfrxEngine::RunPages() {
  isOpeningPage_ = true;
  TfrxDataSet* dataSet = report_.DataSet();
  if (!dataSet) {
    RunPageList();
    return;
  }
  dataSet->First();
  while (!dataSet->Eof() && !report_.Terminated()) {
    RunPageList();
    dataSet->Next();
  }
}

void TfrxEngine::RunPageList() {
  for (TfrxReportPage* page : ReportPages()) {
    currentReportPage_ = page;
    if (!page->Subreport() && page->Visible()) RunReportPage(*page);
    // Cleared after the first page of the list, so only that page records the run's first page in
    // BeginPageRun, whatever later records or pages do.
    isOpeningPage_ = false;
    if (report_.Terminated()) break;
  }
}

// With a page dataset, one page instance is built per record. Otherwise PageCount copies are
// built. When PageCount is 0, only the two events fire.
void TfrxEngine::RunReportPage(TfrxReportPage& page) {
  noBandPlaced_ = true;
  report_.RunScriptEvent(&page, page.OnBeforePrint());
  if (TfrxDataSet* dataSet = AsDataSet(page.DataSet())) {
    dataSet->First();
    while (!dataSet->Eof() && !report_.Terminated()) {
      RunPageInstance(page);
      dataSet->Next();
    }
  } else {
    for (int i = 0; i < page.PageCount() && !report_.Terminated(); ++i) RunPageInstance(page);
  }
  report_.RunScriptEvent(&page, page.OnAfterPrint());
}

void TfrxEngine::RunPageInstance(TfrxReportPage& page) {
  // When HasDetailData says no, the instance produces no output and no page events.
  if (!HasDetailData(page, report_.EngineOptions().PrintIfEmpty)) return;
  BeginPageRun(page);
  ShowPageObjects(page);
  // A host callback takes precedence over the page's script event, and data bands run only when
  // neither is set.
  if (report_.OnManualBuild)
    report_.OnManualBuild(page);
  else if (!page.OnManualBuild().empty())
    report_.RunScriptEvent(&page, page.OnManualBuild());
  else
    RunDataBands(page);
  // onLastPage_ is true only for this final CompletePage, so only the last page of an instance
  // gets the summary and the last-page footer rules.
  onLastPage_ = true;
  if (page.EndlessHeight() || page.EndlessWidth()) UpdateEndlessPageSize();
  CompletePage();
  onLastPage_ = false;
}

// --- pages -------------------------------------------------------------------------------------

void TfrxEngine::BeginPageRun(TfrxReportPage& page) {
  // The list order decides which prints first on the opening page: title then header, or header
  // then title.
  auto* title = page.FirstBandOfClass<TfrxReportTitle>();
  auto* header = page.FirstBandOfClass<TfrxPageHeader>();
  repeatHeaders_.Clear();
  if (page.TitleBeforeHeader()) {
    repeatHeaders_.Add(title);
    repeatHeaders_.Add(header);
  } else {
    repeatHeaders_.Add(header);
    repeatHeaders_.Add(title);
  }
  // The printable height is paper minus both margins, in the same units as band heights. E.g.
  // paper 297 with margins 10 and 10 gives 277 * fr01cm.
  pageHeight_ = page.PaperHeight() * fr01cm - page.TopMargin() * fr01cm - page.BottomMargin() * fr01cm;
  pageWidth_ = page.PaperWidth() * fr01cm - page.LeftMargin() * fr01cm - page.RightMargin() * fr01cm;
  curX_ = curY_ = 0;
  curColumn_ = 1;
  pageOriginX_ = 0;
  onFirstPage_ = true;
  onLastPage_ = false;
  pages_.Outline().LevelRoot();
  if (page.ResetPageNumbers()) pages_.CloseLogicalNumbering();
  // Continues on the last output page below its lowest band. The title is removed from the list so
  // OpenPage cannot show it, and it is placed here at curY_ instead.
  if (pages_.Count() > 0 && page.PrintOnPreviousPage()) {
    pages_.SetCurrentPage(pages_.Count() - 1);
    curY_ = pages_.LowestBandBottom(0);
    repeatHeaders_.RemoveItem(title);
    ShowBandOfClass(TfrxReportTitle::StaticClassInfo());
  } else {
    OpenPage();
  }
  if (isOpeningPage_) pages_.SetRunFirstPage(pages_.CurrentPage());
  // Recorded after the headers and the title, so every new column starts below them. Setting it
  // here overrides the value OpenPage derived from the page header.
  columnTopY_ = curY_;
  auto* columnHeader = page.FirstBandOfClass<TfrxColumnHeader>();
  ShowBand(columnHeader);
  // Added with left offset 0, so the column header repeats on every later page and column. The
  // title is removed next, so it never repeats.
  repeatHeaders_.Add(columnHeader, 0);
  repeatHeaders_.RemoveItem(title);
  AddPageOutline();
}

// Objects placed directly on the page, not on a band, are printed once per page instance through a
// temporary band.
void TfrxEngine::ShowPageObjects(TfrxReportPage& page) {
  std::vector<TfrxComponent*> objects;
  for (TfrxComponent* c : page.Objects())
    if (!frxCast<TfrxBand>(c)) objects.push_back(c);
  if (objects.empty()) return;
  // A band of the whole printable area carries them for one output; they go back to
  // the page afterwards, in their order, whatever happens.
  TfrxNullBand carrier(nullptr);
  carrier.SetBounds(0, 0, pageWidth_, pageHeight_);
  for (TfrxComponent* c : objects) c->SetParent(&carrier);
  const double savedY = curY_;
  try {
    carrier.ApplyAlignment();
    ShowBand(&carrier);
  } catch (...) {
    for (TfrxComponent* c : objects) c->SetParent(&page);
    throw;
  }
  for (TfrxComponent* c : objects) c->SetParent(&page);
  // Restored so that the page objects take no vertical space in the band flow.
  curY_ = savedY;
}

void TfrxEngine::AddPageOutline() {
  // The current object name is set first so that the outline expression evaluates in the context
  // of this page.
  if (!currentReportPage_ || currentReportPage_->OutlineText().empty()) return;
  pages_.Outline().LevelRoot();
  report_.SetCurrentObjectName(currentReportPage_->Name());
  pages_.Outline().AddItem(report_.ExpressionText(currentReportPage_->OutlineText()), 0);
}

void TfrxEngine::OpenPage() {
  lastFooterHeight_ = 0;
  pages_.StartOutputPage(*currentReportPage_);
  curY_ = 0;
  auto* overlay = PageBand<TfrxOverlay>();
  // A background overlay is emitted before the headers so that it lies under them. curY_ and
  // columnTopY_ are reset afterwards, so it takes no space.
  if (overlay && !overlay->PrintOnTop()) {
    ShowBand(overlay);
    curY_ = 0;
    columnTopY_ = 0;
  }
  const double savedX = curX_;
  for (int i = 0; i < repeatHeaders_.Count(); ++i) {
    TfrxHeaderListItem& item = repeatHeaders_.Items(i);
    TfrxBand* band = item.Band;
    if (!band || band == pageBreakBand_) continue;
    const bool isHeader = frxCast<TfrxHeader>(band) != nullptr;
    // While a header or a kept item is being held for a keep, it is skipped here, because the
    // set-aside bands bring their own copy. A held data footer overrides this.
    if (((isHeader && keepHeader_) || item.InKeep) && !keepFooter_) continue;
    if (suppressHeaders_ && (isHeader || frxCast<TfrxGroupHeader>(band))) continue;
    // A header that was the band being placed when the break happened will print again with its
    // data, so repeating it here would duplicate it.
    if (isHeader && band == lastPlacedBand_) continue;
    const bool isPageHeader = frxCast<TfrxPageHeader>(band) != nullptr;
    const bool isTitle = frxCast<TfrxReportTitle>(band) != nullptr;
    TfrxBand* shown = band;
    // On the first page, a page header not printed there may still let its child print when
    // PrintChildIfInvisible is set.
    if (isPageHeader && onFirstPage_ && !band->PrintOnFirstPage()) {
      if (!band->PrintChildIfInvisible()) continue;
      shown = band->Child();
    }
    curX_ = item.Left;
    const bool savedOverflow = shown ? shown->Overflow : false;
    // A repeated band marks itself as overflow and uses its own row counters. The engine counters
    // are restored afterwards so numbering of the data rows is not disturbed.
    const int savedRowNo = rowNo_, savedRowNoThrough = rowNoThrough_;
    if (shown) {
      shown->Overflow = true;
      rowNo_ = shown->BandRowNo;
      rowNoThrough_ = shown->BandRowNoThrough;
    }
    if (isTitle) item.Band = nullptr;  // the title prints once only
    {
      TFlagScope opening(inOpenPage_, true);
      TFlagScope pageHeader(inPageHeader_, isPageHeader);
      ShowBand(shown);
    }
    // Columns on this page start below the page header's grown height.
    if (isPageHeader) columnTopY_ = band->GrownHeight;
    if (isTitle) noBandPlaced_ = false;
    if (shown) shown->Overflow = savedOverflow;
    rowNo_ = savedRowNo;
    rowNoThrough_ = savedRowNoThrough;
  }
  curX_ = savedX;
}

// inCompletePage_ guards against re-entry: a summary that overflows calls NewPage, which calls
// CompletePage again. The inner call skips the column footer and the summary.
void TfrxEngine::CompletePage() {
  if (!inCompletePage_) ShowColumnFooter();
  if (!onLastPage_) {
    curX_ = pageOriginX_;
    curColumn_ = 1;
  }
  if (onLastPage_ && !inCompletePage_) {
    TFlagScope completing(inCompletePage_, true);
    auto* summary = PageBand<TfrxReportSummary>();
    const double before = curY_;
    ShowBand(summary);
    if (summary && currentReportPage_->EndlessHeight()) {
      // On an endless page, the height grows by the summary's extent, e.g. curY_ going from 400 to
      // 460 adds 60.
      pageHeight_ += curY_ - before;
      UpdateEndlessPageSize();
    }
  }
  if (auto* footer = PageBand<TfrxPageFooter>()) {
    // The footer is pinned to the bottom. E.g. PageHeight 1000 with a footer of 50 puts it at 950,
    // whatever curY_ was.
    curY_ = PageHeight() - footer->Height();
    // Records the footer height only for the true last page, so FreeSpace can reserve just that
    // height instead of all bottom bands.
    lastFooterHeight_ = onLastPage_ && footer->PrintOnLastPage() && !inCompletePage_ ? footer->Height() : 0;
    ShowFixedBand(*footer);
  }
  auto* overlay = PageBand<TfrxOverlay>();
  if (overlay && overlay->PrintOnTop()) {
    curY_ = 0;
    ShowFixedBand(*overlay);
  }
  onFirstPage_ = false;
}

// Places a band at a fixed position (page footer or top overlay), applying the first-page and
// last-page rules for page footers.
void TfrxEngine::ShowFixedBand(TfrxBand& band) {
  PrepareBand(band);
  if (band.Visible()) {
    band.SetLeft(0);
    band.SetTop(curY_);
    auto* footer = frxCast<TfrxPageFooter>(&band);
    const bool skipped = footer && ((onFirstPage_ && !footer->PrintOnFirstPage()) ||
                                    (onLastPage_ && !footer->PrintOnLastPage() && !inCompletePage_));
    if (skipped) {
      // Its totals are not reset, so they carry over to the next footer.
      ReleaseBand(band);
      return;
    }
    // The check keeps a band already on this output page from being emitted a second time.
    if (!pages_.PageHasBand(band)) pages_.EmitBand(band);
    curY_ += band.Height();
  }
  ReleaseBand(band);
  // Totals shown in the band restart only after a visible or invisible output. The skipped path
  // above returns before this line.
  aggregates_.ResetShownIn(&band);
}

// Unlike the page footer, the column footer goes at the current Y, right under the column's
// content. Its left is relative to the page origin.
void TfrxEngine::ShowColumnFooter() {
  auto* footer = PageBand<TfrxColumnFooter>();
  if (!footer) return;
  PrepareBand(*footer);
  if (footer->Visible()) {
    footer->SetLeft(curX_ - pageOriginX_);
    footer->SetTop(curY_);
    pages_.EmitBand(*footer);
    curY_ += footer->Height();
  }
  ReleaseBand(*footer);
  aggregates_.ResetShownIn(footer);
}

// Width becomes margins plus printable width. When the height is endless, it becomes bottom bands
// plus content plus margins, and pageHeight_ follows the content.
void TfrxEngine::UpdateEndlessPageSize() {
  TfrxReportPage& page = *currentReportPage_;
  double width = page.PaperWidth() * fr01cm;
  double height = page.PaperHeight() * fr01cm;
  if (page.EndlessWidth()) width = page.LeftMargin() * fr01cm + pageWidth_ + page.RightMargin() * fr01cm;
  if (page.EndlessHeight()) {
    pageHeight_ = BottomBandsHeight() + curY_;
    height = pageHeight_ + page.TopMargin() * fr01cm + page.BottomMargin() * fr01cm;
  }
  pages_.SetSourcePageSize(page, height, width);
}

// --- page and column breaks ----------------------------------------------------------------------

void TfrxEngine::SetAsideKept() {
  // The last row moves with its data footer: it counts on the next page.
  if (keepFooter_) aggregates_.UndoRow(heldBand_);
  // Output from the held position onward is removed from the page, and curY_ falls back to the
  // bottom of what remains.
  pages_.SetAsideFrom(heldPosition_);
  curY_ = pages_.LowestBandBottom(0);
}

// The set-aside output is placed at curY_, below the new page's or column's headers. Outline items
// and anchors are shifted by the same rounded amount, before curY_ moves below them.
void TfrxEngine::PutBackKept(double x) {
  aggregates_.EndKeeping();
  pages_.PutBackSetAside(curY_, x);
  if (heldOutline_) pages_.Outline().ShiftFrom(heldOutline_, static_cast<int>(std::lround(curY_)));
  pages_.MoveAnchorsDown(heldAnchor_, static_cast<int>(std::lround(curY_)));
  curY_ = pages_.LowestBandBottom(x);
  if (keepFooter_) aggregates_.RedoRow(heldBand_);
}

void TfrxEngine::NewPage() {
  // Gives up keeping when the held group could not fit an empty page. E.g. held from 600, now at
  // 900, band 150: 450 is compared against 1000 - 100 = 900 and kept.
  if (holding_ && heldBand_ && curY_ - heldTopY_ + heldBand_->Height() > PageHeight() - BottomBandsHeight()) {
    holding_ = false;  // the kept bands would not fit on an empty page either
    aggregates_.EndKeeping();
  }
  if (holding_) SetAsideKept();
  // OpenPage compares headers with this band, so the one being placed is not repeated.
  lastPlacedBand_ = activeBand_;
  CompletePage();
  TfrxReportPage& page = *currentReportPage_;
  if (page.EndlessHeight()) {
    // The page just completed keeps the height of what it holds.
    if (TfrxComponent* built = pages_.BuildPage(pages_.CurrentPage())) {
      if (auto* builtPage = frxCast<TfrxReportPage>(built)) {
        builtPage->SetPaperWidth(pageWidth_ / fr01cm + page.LeftMargin() + page.RightMargin());
        builtPage->SetPaperHeight((BottomBandsHeight() + curY_) / fr01cm + page.TopMargin() + page.BottomMargin());
        builtPage->SetPaperSize(256);
      }
      pages_.ReplacePage(pages_.CurrentPage(), *built);
    }
  }
  OpenPage();
  lastPlacedBand_ = nullptr;
  // The kept output moves to the new page at x 0, after the headers, and then every keep flag is
  // cleared.
  if (holding_) PutBackKept(0);
  holding_ = keepHeader_ = false;
  heldTopY_ = 0;
  AddPageOutline();
}

void TfrxEngine::NewColumn() {
  // Past the last column, or with no current page, a new page is opened instead.
  if (!currentReportPage_ || curColumn_ >= currentReportPage_->Columns()) {
    NewPage();
    return;
  }
  // Same set-aside order as NewPage, but only the column footer closes the column and no outline
  // item is added.
  if (holding_) SetAsideKept();
  lastPlacedBand_ = activeBand_;
  ShowColumnFooter();
  OpenColumn();
  lastPlacedBand_ = nullptr;
  if (holding_) PutBackKept(curX_);
  holding_ = keepHeader_ = false;
}

void TfrxEngine::OpenColumn() {
  ++curColumn_;
  // The offset of the new column is added to each header's own left. curY_ returns to the top
  // recorded for columns on this page.
  const double offset = frxColumnOffset(*currentReportPage_, curColumn_);
  curY_ = columnTopY_;
  for (int i = 0; i < repeatHeaders_.Count(); ++i) {
    TfrxHeaderListItem& item = repeatHeaders_.Items(i);
    // Page headers stay on the page, and a band just placed or held for a keep is not repeated.
    // keepHeader_ skips every item.
    if (!item.Band || frxCast<TfrxPageHeader>(item.Band) || item.Band == lastPlacedBand_ || item.InKeep ||
        keepHeader_)
      continue;
    curX_ = item.Left + offset;
    ReshowBand(item.Band);
  }
  curX_ = pageOriginX_ + offset;
}

// Prints a band and its child chain at curX_/curY_. The chain stops after an invisible band unless
// that band lets its child print.
void TfrxEngine::ReshowBand(TfrxBand* band) {
  while (band) {
    band->Overflow = true;
    PrepareBand(*band);
    const bool visible = band->Visible();
    if (visible) {
      band->SetLeft(curX_);
      band->SetTop(curY_);
      pages_.EmitBand(*band);
      curY_ += band->Height();
    }
    ReleaseBand(*band);
    band->Overflow = false;
    if (!visible && !band->PrintChildIfInvisible()) break;
    band = band->Child();
  }
}

// --- measures ------------------------------------------------------------------------------------

double TfrxEngine::PageHeight() const {
  // While running, an endless page is as tall as its content plus the bottom bands.
  if (running_ && currentReportPage_ && currentReportPage_->EndlessHeight()) return BottomBandsHeight() + curY_;
  return pageHeight_;
}

// Sums the declared heights of the column header and page header chains, children included, not
// their grown heights.
double TfrxEngine::TopBandsHeight() const {
  double height = 0;
  for (TfrxBand* band : {static_cast<TfrxBand*>(PageBand<TfrxColumnHeader>()),
                         static_cast<TfrxBand*>(PageBand<TfrxPageHeader>())})
    for (TfrxBand* b = band; b; b = b->Child()) height += b->Height();
  return height;
}

double TfrxEngine::BottomBandsHeight() const {
  double height = 0;
  if (auto* footer = PageBand<TfrxColumnFooter>()) height += footer->Height();
  if (auto* footer = PageBand<TfrxPageFooter>()) height += footer->Height();
  return height;
}

// An endless page reports a fixed large value, so it never breaks. E.g. height 1000, bottom bands
// 80, curY_ 700 leaves 220.
double TfrxEngine::FreeSpace() const {
  if (currentReportPage_ && currentReportPage_->EndlessHeight()) return 1000000;
  if (lastFooterHeight_ != 0) return PageHeight() - lastFooterHeight_ - curY_;
  return PageHeight() - BottomBandsHeight() - curY_;
}

Variant TfrxEngine::FetchAggregateValue(const std::string& function, const std::string& expression, int flags,
                                        const Variant& band) {
  const TfrxComponent* dataBand = nullptr;  // any
  // An ordinal 0 means totals from any data band. Any other value must resolve to a component
  // through the script, or the result is Null.
  if (!(band.isOrdinal() && band.toInt64() == 0)) {
    dataBand = report_.Script() ? report_.Script()->ComponentOfValue(band) : nullptr;
    if (!dataBand) return Variant::Null();  // no object: no total collected for it
  }
  return aggregates_.FindValue(activeBand_, curVColumn_, function, expression, flags, dataBand);
}

// --- keeping together ------------------------------------------------------------------------------

void TfrxEngine::BeginKeep(TfrxBand* band, int position) {
  // Keeps do not nest. One asked for before any band was placed on the page is ignored, since
  // moving it to a new page would gain nothing.
  if (holding_ || noBandPlaced_) return;
  heldTopY_ = curY_;
  holding_ = true;
  heldBand_ = band;
  // A position of 0 means keeping starts from the current output position.
  heldPosition_ = position != 0 ? position : pages_.ObjectPosition();
  heldOutline_ = pages_.Outline().LastItem();
  heldAnchor_ = pages_.AnchorPosition();
  aggregates_.StartKeeping();
}

// Only the band that began the keep can end it.
void TfrxEngine::FinishKeep(const TfrxBand* band) {
  if (band != heldBand_) return;
  DropKeeping();
}

void TfrxEngine::DropKeeping() {
  heldTopY_ = 0;
  holding_ = false;
  heldBand_ = nullptr;
  keepHeader_ = false;
  aggregates_.EndKeeping();
}

// Installs a factory into the current collaborator set, leaving the other collaborators as they
// were. It yields null when the page store is not a TfrxCustomPreviewPages.
void frxRegisterEngine() {
  TfrxReportCollaborators with = frxReportCollaborators();
  with.Engine = [](TfrxReport& report, TfrxReportPages* pages) -> std::unique_ptr<TfrxReportEngine> {
    auto* store = dynamic_cast<TfrxCustomPreviewPages*>(pages);
    if (!store) return nullptr;
    return std::make_unique<TfrxEngine>(report, *store);
  };
  frxSetReportCollaborators(std::move(with));
}
