// The prepared pages store: runs, source pages, recording of bands, keeping, anchors and
// logical page numbers.

#include "prepared/frxPreviewPages.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "frxPreviewPages_private.h"
#include "platform/Convert.h"
#include "report/frxXMLSerializer.h"

using namespace frxprepared;

namespace {

// A function-local static that starts empty until frxSetPrintWalk installs a walk; PrintPages
// throws while it is empty.
TfrxPrintWalk& PrintWalk() {
  static TfrxPrintWalk walk;
  return walk;
}

TfrxExportWalk& ExportWalk() {
  static TfrxExportWalk walk;
  return walk;
}

// Example: a copy whose name stem is "Memo" gets the prefix "m"; any band gets "b", and an object
// with an empty stem gets "o".
std::string AliasPrefix(const TfrxComponent& copy) {
  if (IsBand(copy)) return "b";
  const std::string& stem = copy.NameStem();
  if (stem.empty()) return "o";
  return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(stem[0]))));
}

// Example: the copy "Memo1" on source page 0 is registered as "Page0.Memo1".
std::string SourceName(int pageIndex, const TfrxComponent& copy) {
  return "Page" + std::to_string(pageIndex) + "." + copy.Name();
}

// Keeps an item's attribute text at its length. Built by appending, a text can have up to
// twice the room it needs, or sit on the heap when it would fit inside the string; the
// store keeps one per object printed, so the slack would be most of its memory.
void StoreTight(std::string& target, std::string&& text) {
  // A text shorter than half a std::string (under 16 characters where std::string takes 32 bytes)
  // is copied, so it can sit in the small buffer. A text with 16 or more spare bytes is also
  // copied. Any other text is moved, and its buffer is kept as it is.
  constexpr size_t kSlackWorthACopy = 16;
  if (text.size() < sizeof(std::string) / 2 || text.capacity() - text.size() >= kSlackWorthACopy)
    target.assign(text);
  else
    target = std::move(text);
}

}  // namespace

// std::exchange returns the walk that was installed before, so a caller can put it back later.
TfrxPrintWalk frxSetPrintWalk(TfrxPrintWalk walk) { return std::exchange(PrintWalk(), std::move(walk)); }
TfrxExportWalk frxSetExportWalk(TfrxExportWalk walk) { return std::exchange(ExportWalk(), std::move(walk)); }

// Only the Pages factory of the current collaborators is replaced, with one that builds a
// TfrxPreviewPages; the rest are installed back unchanged.
void frxRegisterPreviewPages() {
  TfrxReportCollaborators with = frxReportCollaborators();
  with.Pages = [](TfrxReport& report) -> std::unique_ptr<TfrxReportPages> {
    return std::make_unique<TfrxPreviewPages>(report);
  };
  frxSetReportCollaborators(std::move(with));
}

TfrxPreviewPages* frxPreviewPagesOf(TfrxReport& report) {
  // Null when the report's pages store is of another class.
  return dynamic_cast<TfrxPreviewPages*>(report.PreviewPages());
}

// --- construction and state ----------------------------------------------------------------

TfrxPreviewPages::TfrxPreviewPages(TfrxReport& report) : report_(report) {
  xml_.Root()->Name = "preparedreport";
}

// ClearAll spoils the feed before the tree is freed, so a reader stops at once.
TfrxPreviewPages::~TfrxPreviewPages() { ClearAll(); }

TfrxXMLItem& TfrxPreviewPages::PagesElement() const { return Child("previewpages"); }

// Zero until the previewpages element has been created.
int TfrxPreviewPages::Count() const {
  int i = xml_.Root()->Find("previewpages");
  return i < 0 ? 0 : xml_.Root()->Items(i)->Count();
}

TfrxXMLItem* TfrxPreviewPages::PageElement(int index) const {
  // The pages element looked up once: the engine asks for the current page for every band.
  const int at = xml_.Root()->Find("previewpages");
  if (at < 0) return nullptr;
  const TfrxXMLItem& pages = *xml_.Root()->Items(at);
  if (index < 0 || index >= pages.Count()) return nullptr;
  return pages.Items(index);
}

TfrxXMLItem* TfrxPreviewPages::CurrentPageElement() {
  // Every change of a page goes through here: a published one is the reader's no more.
  SpoilFeedFrom(currentPage_);
  TfrxXMLItem* page = PageElement(currentPage_);
  // Brings the element back into memory before callers read or change it, since CheckPaging may
  // have moved it out.
  if (page) xml_.PageInItem(page);
  return page;
}

bool TfrxPreviewPages::Running() const { return engine_ && engine_->Running(); }

// Both pass tests are false when double pass is off or no engine is attached.
bool TfrxPreviewPages::FirstOfTwoPasses() const {
  return report_.EngineOptions().DoublePass && engine_ && !engine_->FinalPass();
}

bool TfrxPreviewPages::FinalOfTwoPasses() const {
  return report_.EngineOptions().DoublePass && engine_ && engine_->FinalPass();
}

double TfrxPreviewPages::CurY() const { return engine_ ? engine_->CurY() : 0; }

// The static empty string lets callers keep the reference even when the object has no stored text.
const std::string& TfrxPreviewPages::StoredText(const TfrxComponent& sourceObject) const {
  static const std::string none;
  auto found = storedTexts_.find(&sourceObject);
  return found == storedTexts_.end() ? none : found->second.Text();
}

void TfrxPreviewPages::ClearPageCache() { pageCache_.clear(); }

// The feed is spoiled first, so no reader keeps using a published element while the tree under it
// is cleared.
void TfrxPreviewPages::ClearAll() {
  SpoilFeedFrom(0);
  fedPages_ = 0;
  ClearPageCache();
  storedTexts_.clear();
  sourcePages_.clear();
  sourcePageForms_.clear();
  xml_.Clear();
  outline_.Reset();
  dictionary_.Clear();
  pictures_.Clear();
  unknownClasses_.clear();
  currentPage_ = -1;
  newPageMode_ = TfrxNewPageMode::Append;
  outputSize_ = 0;
  logicalPageCount_ = 0;
  marks_ = {};
  loadedFrom_ = nullptr;
}

// --- runs ----------------------------------------------------------------------------------

void TfrxPreviewPages::StartRun() {
  // File caching is only chosen while the cache is empty, so pictures stored by an earlier run
  // keep the mode they were stored in.
  if (pictures_.Count() == 0)
    pictures_.SetFileCaching(report_.PreviewOptions().PictureCacheInFile, report_.EngineOptions().TempDir);
  xml_.TempDir = report_.EngineOptions().TempDir;
  // LogicalPageNo and LogicalTotalPages fall back to counting from this index.
  runFirstPage_ = Count();
  report_.ProgressStart(TfrxProgressType::Running);
}

void TfrxPreviewPages::EndRun() {
  ClearPageCache();
  // The template may be reloaded or freed once the run is over: no link between the
  // template and the source copies may outlive the run.
  const auto readerLock = LockOutReader();
  for (const auto& page : sourcePages_) {
    for (TfrxComponent* copy : page->AllObjects()) {
      TfrxComponent* original = copy->SourceObject();
      // The original's back link is cleared only while it still points at this copy.
      if (original && original->SourceObject() == copy) original->SetSourceObject(nullptr);
      copy->SetSourceObject(nullptr);
    }
    page->SetSourceObject(nullptr);
  }
  report_.ProgressStop();
}

// Null when the class has no factory. PictureStored is switched off for the Assign and restored on
// both paths. When Assign throws, the half-built copy is deleted and the exception passed on.
TfrxComponent* TfrxPreviewPages::NewCopyOf(TfrxComponent& source, TfrxComponent* parent) {
  const TfrxClassInfo& cls = source.ClassInfo();
  if (!cls.Factory()) return nullptr;
  TfrxComponent* copy = cls.Factory()(parent);
  auto* picture = frxCast<TfrxPictureView>(&source);
  const bool pictureStored = picture && picture->PictureStored();
  if (picture) picture->SetPictureStored(false);
  try {
    copy->Assign(source);
  } catch (...) {
    if (picture) picture->SetPictureStored(pictureStored);
    delete copy;
    throw;
  }
  if (picture) picture->SetPictureStored(pictureStored);
  return copy;
}

TfrxComponent* TfrxPreviewPages::CopyForOutput(TfrxComponent& source, TfrxComponent* parent) {
  TfrxComponent* copy = NewCopyOf(source, parent);
  if (!copy) return nullptr;
  copy->SetName(source.Name());
  copy->SetSourceObject(&source);
  // Only children flagged csoCopiedToOutput are copied, each keeping its name and a link to its
  // source.
  for (TfrxComponent* child : source.Objects())
    if (child->StyleFlags() & csoCopiedToOutput) CopyForOutput(*child, copy);
  return copy;
}

void TfrxPreviewPages::SetStoredText(TfrxComponent& copy) {
  // An object stored in full keeps only its class name as compiled text. Any other object keeps
  // its whole serialized text, which its output copies later differ from.
  if (copy.StyleFlags() & csoStoredInFull) {
    storedTexts_[&copy] = TfrxCompiledObjectText(copy.ClassName());
  } else {
    TfrxXMLSerializer serializer;
    storedTexts_[&copy] = TfrxCompiledObjectText(serializer.ObjectToText(&copy));
  }
}

// Copies the template page and links each copy and its original both ways. Each copy gets a
// dictionary alias under its page-qualified name, and that alias is also written onto the
// original.
void TfrxPreviewPages::RegisterSourcePage(TfrxComponent& templatePage) {
  const auto readerLock = LockOutReader();
  std::unique_ptr<TfrxComponent> page(CopyForOutput(templatePage, nullptr));
  if (!page) return;
  const int pageIndex = static_cast<int>(sourcePages_.size());
  sourcePages_.push_back(std::move(page));
  for (TfrxComponent* copy : sourcePages_.back()->AllObjects()) {
    TfrxComponent* original = copy->SourceObject();
    original->SetSourceObject(copy);
    // Example: the first registered page's "Memo1" is added under the prefix "m" and the name
    // "Page0.Memo1".
    std::string alias = dictionary_.AddUnique(AliasPrefix(*copy), SourceName(pageIndex, *copy), copy);
    if (copy->IsMemoView())
      if (auto* view = frxCast<TfrxView>(copy)) {
        // Memo copies lose their dataset and field before their stored text is written, so that
        // text carries no data binding.
        view->SetDataSet(nullptr);
        view->SetDataField("");
      }
    SetStoredText(*copy);
    copy->SetOutputAlias(alias);
    original->SetOutputAlias(alias);
  }
}

void TfrxPreviewPages::RegisterSourceObject(TfrxComponent& object) {
  const auto readerLock = LockOutReader();
  // Objects only join the last registered source page; with none registered, nothing happens.
  if (sourcePages_.empty()) return;
  const int pageIndex = static_cast<int>(sourcePages_.size()) - 1;
  TfrxComponent* copy = NewCopyOf(object, sourcePages_.back().get());
  if (!copy) return;
  // The name is made unique before the alias is taken, so it cannot clash with the page's other
  // copies.
  copy->MakeUniqueName();
  std::string alias = dictionary_.AddUnique(AliasPrefix(*copy), SourceName(pageIndex, *copy), copy);
  SetStoredText(*copy);
  object.SetSourceObject(copy);
  object.SetOutputAlias(alias);
  copy->SetOutputAlias(alias);
}

// Linear search; returns -1 for a page that was never registered.
int TfrxPreviewPages::SourcePageIndexOf(const TfrxComponent& templatePage) const {
  for (size_t i = 0; i < sourcePages_.size(); ++i)
    if (sourcePages_[i]->SourceObject() == &templatePage) return static_cast<int>(i);
  return -1;
}

// --- passes --------------------------------------------------------------------------------

void TfrxPreviewPages::StartPass() {
  // The marks record where the pass began: the last page index (-1 when there are no pages), its
  // object count and the outline item count. DropPassOutput trims back to exactly these.
  marks_ = {};
  marks_.Page = Count() - 1;
  if (TfrxXMLItem* page = PageElement(marks_.Page)) {
    xml_.PageInItem(page);
    marks_.Objects = page->Count();
    marks_.OutlineItems = Child("outline").Count();
  }
  CloseLogicalNumbering();
}

void TfrxPreviewPages::DropPassOutput() {
  SpoilFeedFrom(0);
  ClearPageCache();
  TfrxXMLItem& root = *xml_.Root();
  // With no page marked, everything under the root goes except anchors and logical page numbers.
  // Each delete must detach the item from its parent, or the trimming loops below would never end.
  if (marks_.Page < 0) {
    for (int i = root.Count() - 1; i >= 0; --i) {
      TfrxXMLItem* child = root.Items(i);
      if (child->Name != "anchors" && child->Name != "logicalpagenumbers") delete child;
    }
  } else {
    if (TfrxXMLItem* page = PageElement(marks_.Page)) {
      xml_.PageInItem(page);
      while (page->Count() > marks_.Objects) delete page->Items(page->Count() - 1);
    }
    TfrxXMLItem& pages = PagesElement();
    while (pages.Count() > marks_.Page + 1) delete pages.Items(pages.Count() - 1);
    TfrxXMLItem& outline = Child("outline");
    while (outline.Count() > marks_.OutlineItems) delete outline.Items(outline.Count() - 1);
  }
  outline_.Reset();
  CloseLogicalNumbering();
  // The current page returns to the page the pass started on, so the next pass writes from there.
  currentPage_ = marks_.Page;
  outputSize_ = 0;
}

// --- pages and bands -----------------------------------------------------------------------

void TfrxPreviewPages::CheckPaging() {
  const TfrxEngineOptions& options = report_.EngineOptions();
  // Example: MaxMemSize 10 allows 10,485,760 bytes of output before paging. The product is taken
  // in 64 bits so large settings do not overflow an int.
  if (!options.UseFileCache || int64_t{options.MaxMemSize} * 1048576 >= outputSize_) return;
  SpoilFeedFrom(0);  // the published pages would go to the file
  // The last page is the one being written, so the walk starts one before it and stops at the
  // first page already paged out.
  for (int i = Count() - 2; i >= 0; --i) {
    TfrxXMLItem* page = PageElement(i);
    if (!page->Resident) break;
    xml_.PageOutItem(page);
  }
  outputSize_ = 0;
}

void TfrxPreviewPages::StartOutputPage(TfrxComponent& templatePage) {
  CheckPaging();
  ++currentPage_;
  // In Reuse mode an existing page is written over, and no new element is added.
  if (currentPage_ < Count() && newPageMode_ == TfrxNewPageMode::Reuse) return;
  TfrxXMLItem* page = PagesElement().Add();
  page->Name = "page" + std::to_string(SourcePageIndexOf(templatePage));
  // Pageable is true from the third page onward: the first two page elements are never paged out
  // by PageOutIfAllowed.
  page->Pageable = Count() > 2;
  report_.ProgressStep(currentPage_ + 1);
  // Once a page is added, the next call reuses elements again, and the current page snaps to the
  // new last element.
  newPageMode_ = TfrxNewPageMode::Reuse;
  currentPage_ = Count() - 1;
  CountLogicalPage();
  // Example: once a fifth page is added, pages before index 3 are published and the two newest are
  // held back.
  PublishPagesBefore(Count() - 2);
}

std::string TfrxPreviewPages::FullText(TfrxComponent& object) {
  TfrxXMLSerializer serializer;
  return serializer.PropertiesToAttributes(object);
}

void TfrxPreviewPages::EmitObject(TfrxComponent& object, TfrxXMLItem& parent) {
  // An invisible object, or one not flagged for output, is skipped together with all its children.
  if (!object.Visible() || !(object.StyleFlags() & csoCopiedToOutput)) return;
  TfrxXMLItem* item = parent.Add();
  const TfrxComponent* source = object.SourceObject();
  if (source && !object.OutputAlias().empty()) {
    item->Name = object.OutputAlias();
    // In the first of two passes only the base class differences are written, because the
    // qualified call skips any override. An object stored in full writes its full attributes with
    // the differences after them.
    if (FirstOfTwoPasses())
      StoreTight(item->Text, object.TfrxComponent::WriteDifferences(source));
    else if (object.StyleFlags() & csoStoredInFull)
      StoreTight(item->Text, FullText(object) + object.TfrxComponent::WriteDifferences(source));
    else
      StoreTight(item->Text, object.WriteDifferences(source));
  } else {
    // An object with no source or alias is written by class name with all of its attributes. A
    // null band also gets explicit l and t.
    item->Name = object.ClassName();
    item->Text = FullText(object);
    if (IsNullBand(object)) {
      item->SetProp("l", frxFloatToStr(object.Left()));
      item->SetProp("t", frxFloatToStr(object.Top()));
    }
  }
  // A rough size estimate that drives CheckPaging. Example: name "m3" with a 30-character text
  // adds 96.
  outputSize_ += static_cast<int64_t>(item->Name.size() + item->Text.size()) + 64;
  for (TfrxComponent* child : object.Objects()) EmitObject(*child, *item);
}

void TfrxPreviewPages::EmitBand(TfrxComponent& band) {
  if (TfrxXMLItem* page = CurrentPageElement()) EmitObject(band, *page);
}

bool TfrxPreviewPages::PageHasBand(const TfrxComponent& band) {
  TfrxXMLItem* page = CurrentPageElement();
  if (!page) return false;
  // The band's kind is asked once: the checks by class name cost more than the lookups.
  const bool pageFooter = IsPageFooter(band), columnFooter = IsColumnFooter(band);
  for (int i = 0; i < page->Count(); ++i) {
    const TfrxComponent* source = FindSource(page->Items(i)->Name);
    if (!source) continue;
    if (source->SourceObject() == &band) return true;
    if (pageFooter && IsPageFooter(*source)) return true;
    if (columnFooter && IsColumnFooter(*source)) return true;
  }
  return false;
}

int TfrxPreviewPages::ObjectPosition() {
  TfrxXMLItem* page = CurrentPageElement();
  return page ? page->Count() : 0;
}

double TfrxPreviewPages::LowestBandBottom(double x) {
  TfrxXMLItem* page = CurrentPageElement();
  double lowest = 0;
  if (!page) return lowest;
  for (int i = 0; i < page->Count(); ++i) {
    const TfrxXMLItem& item = *page->Items(i);
    const TfrxComponent* source = FindSource(item.Name);
    if (!source || !IsBand(*source) || IsPageFooter(*source) || IsOverlay(*source)) continue;
    const double left = FloatAttr(item, "l", source->Left());
    // With x of 0 every band counts. Otherwise only bands whose left edge is within 0.001 of x
    // count, plus page headers and report titles. Example: a band with t=100 and no h, whose
    // source is 20 high, reaches 120.
    if (x == 0 || std::fabs(left - x) < 0.001 || IsPageHeader(*source) || IsReportTitle(*source)) {
      const double bottom = FloatAttr(item, "t", source->Top()) + FloatAttr(item, "h", source->Height());
      if (bottom > lowest) lowest = bottom;
    }
  }
  return lowest;
}

// --- keeping together ------------------------------------------------------------------------

void TfrxPreviewPages::SetAsideFrom(int position) {
  TfrxXMLItem* page = CurrentPageElement();
  if (!page || position < 0) return;
  // AddItem takes each item out of the page, so the count falls until the page holds exactly
  // position items.
  TfrxXMLItem& cutted = Child("cutted");
  while (page->Count() > position) cutted.AddItem(page->Items(position));
}

void TfrxPreviewPages::PutBackSetAside(double y, double x) {
  int at = xml_.Root()->Find("cutted");
  if (at < 0) return;
  TfrxXMLItem* cutted = xml_.Root()->Items(at);
  TfrxXMLItem* page = CurrentPageElement();
  if (page && cutted->Count() > 0) {
    // An absent position is the source object's, as everywhere in the recorded form.
    auto position = [this](const TfrxXMLItem& item, std::string_view name) {
      const TfrxComponent* source = FindSource(item.Name);
      double fallback = !source ? 0 : name == "l" ? source->Left() : source->Top();
      return FloatAttr(item, name, fallback);
    };
    // The whole group is shifted so that its first item lands at (x, y). Example: first at t=300,
    // put back at y=20: an item at t=340 goes to 60.
    const double l0 = position(*cutted->Items(0), "l"), t0 = position(*cutted->Items(0), "t");
    while (cutted->Count() > 0) {
      TfrxXMLItem* item = cutted->Items(0);
      item->SetProp("l", frxFloatToStr(position(*item, "l") + x - l0));
      item->SetProp("t", frxFloatToStr(position(*item, "t") + y - t0));
      page->AddItem(item);
    }
  }
  // The cutted element is deleted even when there was no page to put its items on.
  delete cutted;
}

// --- pictures ------------------------------------------------------------------------------

int TfrxPreviewPages::CachePicture(const TfrxPictureView& view) {
  // An empty picture is stored nowhere and gets index 0.
  if (view.Picture().Empty()) return 0;
  const auto readerLock = LockOutReader();
  return pictures_.Add([&view](TStream& stream) { view.SavePictureData(stream); });
}

// --- anchors -------------------------------------------------------------------------------

void TfrxPreviewPages::AddAnchor(const std::string& text) {
  // The page is the 0-based current page, and the top is the engine's current y, rounded.
  TfrxXMLItem* item = Child("anchors").Add();
  item->Name = "item";
  item->SetProp("text", text);
  item->SetProp("page", std::to_string(currentPage_));
  item->SetProp("top", std::to_string(std::lround(CurY())));
}

int TfrxPreviewPages::GetAnchorPage(const std::string& text) const {
  const TfrxXMLItem& anchors = Child("anchors");
  // Searched from the end, so the last anchor with that text wins. The result is 1-based, and 1 is
  // returned when no anchor matches.
  for (int i = anchors.Count() - 1; i >= 0; --i)
    if (frxCompareText(anchors.Items(i)->Prop("text"), text) == 0)
      return TryStrToInt(anchors.Items(i)->Prop("page")).value_or(0) + 1;
  return 1;
}

// -1 when there are no anchors.
int TfrxPreviewPages::AnchorPosition() const { return Child("anchors").Count() - 1; }

void TfrxPreviewPages::MoveAnchorsDown(int index, int newTop) {
  TfrxXMLItem& anchors = Child("anchors");
  if (index + 1 >= anchors.Count() || index + 1 < 0) return;
  // Every anchor after index moves one page on, and all are shifted by the same distance, so the
  // first of them lands at newTop. Example: first at 700, newTop 50: an anchor at 720 goes to 70.
  const int distance = newTop - TryStrToInt(anchors.Items(index + 1)->Prop("top")).value_or(0);
  for (int i = index + 1; i < anchors.Count(); ++i) {
    TfrxXMLItem* anchor = anchors.Items(i);
    anchor->SetProp("page", std::to_string(TryStrToInt(anchor->Prop("page")).value_or(0) + 1));
    anchor->SetProp("top", std::to_string(TryStrToInt(anchor->Prop("top")).value_or(0) + distance));
  }
}

// --- logical page numbers --------------------------------------------------------------------

void TfrxPreviewPages::CountLogicalPage() {
  // The final pass of two keeps the numbers written by the first pass.
  if (FinalOfTwoPasses()) return;
  ++logicalPageCount_;
  TfrxXMLItem* page = Child("logicalpagenumbers").Add();
  page->Name = "page";
  page->SetProp("n", std::to_string(logicalPageCount_));
}

void TfrxPreviewPages::CloseLogicalNumbering() {
  if (FinalOfTwoPasses()) return;
  TfrxXMLItem& numbers = Child("logicalpagenumbers");
  // Walks back from the current page to the pass start, writing the total into each entry. It
  // stops at the entry numbered 1. Example: entries 1, 2, 3 each get t=3.
  for (int i = currentPage_; i > marks_.Page && i >= 0; --i) {
    if (i >= numbers.Count()) continue;
    TfrxXMLItem* page = numbers.Items(i);
    page->SetProp("t", std::to_string(logicalPageCount_));
    if (page->Prop("n") == "1") break;
  }
  logicalPageCount_ = 0;
}

int TfrxPreviewPages::LogicalPageNo() const {
  const TfrxXMLItem& numbers = Child("logicalpagenumbers");
  if (currentPage_ >= 0 && currentPage_ < numbers.Count())
    return TryStrToInt(numbers.Items(currentPage_)->Prop("n")).value_or(0);
  // With no entry, the number counts from the first page of this run, 1-based.
  return currentPage_ - runFirstPage_ + 1;
}

int TfrxPreviewPages::LogicalTotalPages() const {
  const TfrxXMLItem& numbers = Child("logicalpagenumbers");
  if (currentPage_ >= 0 && currentPage_ < numbers.Count())
    return TryStrToInt(numbers.Items(currentPage_)->Prop("t")).value_or(0);
  // With no entry, the total is the engine's page count, or the store's, minus the pages from
  // earlier runs.
  return (engine_ ? engine_->TotalPages() : Count()) - runFirstPage_;
}

// --- outputs -------------------------------------------------------------------------------

bool TfrxPreviewPages::PrintPages() {
  if (!PrintWalk()) throw EfrxPreparedReportError("This program cannot print prepared pages");
  return PrintWalk()(*this);
}

bool TfrxPreviewPages::ExportPages(TfrxCustomExportFilter& filter) {
  // The copy number is reset before exporting; DrawPageTo passes it on to each memo.
  copyNumber_ = 0;
  if (!ExportWalk()) throw EfrxPreparedReportError("This program has no export filters for prepared pages");
  return ExportWalk()(*this, filter);
}
