// Building page objects from the recorded tree, the page cache, drawing, and editing
// whole pages.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "frxPreviewPages_private.h"
#include "platform/Canvas.h"
#include "platform/Convert.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassMemo.h"
#include "report/frxClassPage.h"
#include "report/frxClassPicture.h"
#include "report/frxRes.h"
#include "report/frxXMLSerializer.h"

using namespace frxprepared;

namespace {

// The source page index of a "page<n>" element, or -1 for the other forms.
int InstanceOf(const TfrxXMLItem& element) {
  // Example: "page3" gives 3. "page", "pages" and any negative number give -1.
  if (element.Name.size() <= 4 || element.Name.compare(0, 4, "page") != 0) return -1;
  std::optional<int> n = TryStrToInt(element.Name.substr(4));
  return n && *n >= 0 ? *n : -1;
}

// A '-' is accepted too, so "page-1" counts as an instance name. ReadPage then rejects it instead
// of taking it for a class name.
bool IsInstanceName(const std::string& name) {
  if (name.size() <= 4 || name.compare(0, 4, "page") != 0) return false;
  for (size_t i = 4; i < name.size(); ++i)
    if (name[i] != '-' && (name[i] < '0' || name[i] > '9')) return false;
  return true;
}

}  // namespace

void TfrxPreviewPages::ReportUnknownClass(const std::string& name) {
  // Each unknown name is reported once until ClearAll empties the set.
  if (unknownClasses_.insert(name).second)
    BuildErrors().Add(frxResources().Get("xrCantFindClass") + " " + name);
}

bool TfrxPreviewPages::Placeable(const TfrxClassInfo* cls) {
  if (!cls) return false;
  if (std::find(placeableClasses_.begin(), placeableClasses_.end(), cls) != placeableClasses_.end()) return true;
  // Pages and reports never stand inside a page; a file that says so is not obeyed.
  if (!cls->Factory() || cls->InheritsFrom(TfrxReport::StaticClassInfo()) ||
      cls->InheritsFrom(TfrxPage::StaticClassInfo()))
    return false;
  // Only accepted classes are cached, so a rejected class is checked again every time it is met.
  placeableClasses_.push_back(cls);
  return true;
}

TfrxComponent* TfrxPreviewPages::ReadObject(TfrxXMLItem& element, TfrxComponent& parent,
                                            TfrxXMLSerializer& serializer) {
  // The element name is either the alias of a source copy or a class name.
  const TfrxComponent* source = FindSource(element.Name);
  auto stored = source ? storedTexts_.find(source) : storedTexts_.end();
  // A source object without a stored text names no class.
  auto className = [&]() -> std::string {
    if (stored != storedTexts_.end()) return std::string(stored->second.ClassName());
    return source ? std::string() : element.Name;
  };
  // A stored text supplies its already-resolved class; otherwise the element name is looked up as
  // a class.
  const TfrxClassInfo* cls = stored != storedTexts_.end() ? stored->second.Class() : frxFindClass(className());
  if (!Placeable(cls)) {
    ReportUnknownClass(className());
    return nullptr;
  }
  // A source object's text is read once and applied to each of its copies; its
  // differences follow (later attributes win).
  TfrxComponent* object = stored != storedTexts_.end()
                              ? serializer.LoadObjectFromText(stored->second, element.Text, &parent)
                              : serializer.LoadObjectFromText(element.Name + ' ' + element.Text, &parent, true);
  // A page object is still made by the load, and is deleted here along with the errors it raised.
  if (object->IsPageObject()) {
    delete object;
    serializer.ClearErrors();  // the object is not there: neither are its errors
    ReportUnknownClass(className());
    return nullptr;
  }
  if (serializer.HasErrors()) {
    BuildErrors().AddAll(serializer.ErrorTexts());
    serializer.ClearErrors();
  }
  // An object built from a source copy takes that copy's name. An empty picture is then filled
  // from the picture cache.
  if (source) {
    try {
      object->TakeNameOf(*source);
    } catch (const EComponentError&) {
      // A name another object of the page already has: the object is drawn all the same.
    }
    if (auto* picture = frxCast<TfrxPictureView>(object); picture && picture->Picture().Empty())
      FetchCachedPicture(*picture);
  }
  return object;
}

void TfrxPreviewPages::FetchCachedPicture(TfrxPictureView& view) {
  const std::string bytes = pictures_.Bytes(view.ImageIndex());
  // A missing cache entry leaves the picture empty. A bad or unknown format becomes a build error
  // rather than an exception.
  if (bytes.empty()) {
    view.Picture().Clear();
    return;
  }
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    if (view.ReadPictureStream(stream, true) != frxS_OK)
      BuildErrors().Add(view.Name() + ": picture " + std::to_string(view.ImageIndex()) +
                           " of the picture cache is in no known format");
  } catch (const TPictureError& e) {
    BuildErrors().Add(view.Name() + ": " + e.what());
  }
}

void TfrxPreviewPages::ReadObjects(TfrxXMLItem& element, TfrxComponent& parent, int depth,
                                   TfrxXMLSerializer& reader) {
  // Depth 0 is the page's direct children; going past the limit throws. The children of a skipped
  // object are skipped with it.
  if (depth > TfrxPreparedLimits::kMaxObjectDepth)
    throw EfrxPreparedReportError("Objects nested deeper than " + std::to_string(TfrxPreparedLimits::kMaxObjectDepth) +
                                  " levels in page element <" + element.Name + ">");
  for (int i = 0; i < element.Count(); ++i) {
    TfrxXMLItem& child = *element.Items(i);
    if (TfrxComponent* object = ReadObject(child, parent, reader)) ReadObjects(child, *object, depth + 1, reader);
  }
}

std::unique_ptr<TfrxComponent> TfrxPreviewPages::ReadPage(TfrxXMLItem& element) {
  std::unique_ptr<TfrxComponent> page;
  // An instance element becomes a copy of its source page plus the recorded objects. Any other
  // element names a page class and holds the whole page.
  if (IsInstanceName(element.Name)) {
    const int index = InstanceOf(element);
    if (index < 0 || index >= SourcePageCount())
      throw EfrxPreparedReportError("Page element <" + element.Name + "> refers to a source page that is not there");
    const TfrxComponent& source = *SourcePage(index);
    page = NewSourcePageCopy(index);
    page->SetName(source.Name());
    TfrxXMLSerializer reader;
    ReadObjects(element, *page, 0, reader);
  } else {
    // An unknown page class is reported, and no page is built.
    page.reset(NewPage(element.Name));
    if (!page) {
      ReportUnknownClass(element.Name);
      return nullptr;
    }
    TfrxXMLSerializer serializer;
    serializer.LegacyText = xml_.LegacyText;
    serializer.LoadRoot(page.get(), &element);
    BuildErrors().AddAll(serializer.ErrorTexts());
  }
  return page;
}

TfrxPreviewPages::TSourcePageForm& TfrxPreviewPages::SourcePageForm(int index) {
  // The forms list grows lazily to the number of source pages. An entry is rebuilt when empty or
  // when it describes a different page object.
  if (sourcePageForms_.size() < sourcePages_.size()) sourcePageForms_.resize(sourcePages_.size());
  TSourcePageForm& entry = sourcePageForms_[static_cast<size_t>(index)];
  TfrxComponent& source = *SourcePage(index);
  if (!entry.Form || entry.Page != &source) {
    TMemoryStream saved;
    source.SaveToStream(saved, false, true, true);
    saved.SetPosition(0);
    auto form = std::make_unique<TfrxXMLDocument>();
    form->LoadFromStream(saved);
    // Compiled when it is attributes alone and the page keeps none of a newer version
    // (Assign keeps those on the page): the class reads them then as it reads the tree.
    // The references among them find nothing either way: a new page has no objects.
    const TfrxXMLItem& root = *form->Root();
    std::unique_ptr<TfrxCompiledObjectText> compiled;
    // The temporary page made to test the class is freed at once by the unique_ptr.
    if (root.Count() == 0 && source.KeptAttributes().empty() && std::unique_ptr<TfrxComponent>(NewPage(root.Name)))
      compiled = std::make_unique<TfrxCompiledObjectText>(root.Name + ' ' + root.Text);
    entry = {&source, std::move(form), std::move(compiled)};
  }
  return entry;
}

std::unique_ptr<TfrxComponent> TfrxPreviewPages::NewSourcePageCopy(int index) {
  TSourcePageForm& form = SourcePageForm(index);
  std::unique_ptr<TfrxComponent> page;
  // The compiled path loads the page straight from text. The other path makes a new page of the
  // source's class and reads the kept form into it.
  if (form.Compiled) {
    // A page without a report keeps no load errors: the reader's go with it.
    TfrxXMLSerializer reader;
    reader.LegacyText = form.Form->LegacyText;
    page.reset(reader.LoadObjectFromText(*form.Compiled, {}, nullptr));
    return page;
  }
  page.reset(NewPage(SourcePage(index)->ClassName()));
  if (!page) throw EfrxPreparedReportError("Source page " + std::to_string(index) + " is not a page");
  AssignSourcePage(*page, index);
  return page;
}

void TfrxPreviewPages::AssignSourcePage(TfrxComponent& page, int index) {
  // What TfrxComponent::Assign does, reading the kept form instead of saving and parsing
  // the source page again; a page without a report keeps no load errors.
  TfrxXMLDocument& form = *SourcePageForm(index).Form;
  page.Clear();
  TfrxXMLSerializer reader;
  reader.RootOwner = &page;
  reader.LegacyText = form.LegacyText;
  reader.LoadRoot(&page, form.Root());
}

TfrxComponent* TfrxPreviewPages::BuildPage(int index) {
  const auto readerLock = LockOutReader();
  TfrxXMLItem* element = PageElement(index);
  if (!element) return nullptr;
  // The cache is only used when no run is going, as pages can still change while the engine
  // writes.
  if (!Running()) {
    // A hit is rotated to the front, so the back of the list always holds the least recently built
    // page.
    for (size_t i = 0; i < pageCache_.size(); ++i)
      if (pageCache_[i].Index == index) {
        if (i > 0) std::rotate(pageCache_.begin(), pageCache_.begin() + static_cast<std::ptrdiff_t>(i),
                               pageCache_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return pageCache_.front().Page.get();
      }
  }
  xml_.PageInItem(element);
  std::unique_ptr<TfrxComponent> page = ReadPage(*element);
  if (!page) return nullptr;
  page->ApplyAlignment();
  pageCache_.insert(pageCache_.begin(), TCachedPage{index, std::move(page)});
  // At least one page is always kept, even when PagesInCache is 0 or negative. Example: limit 3,
  // cache 5, 2, 7; building 9 gives 9, 5, 2, 7, and 7 is dropped.
  const size_t limit = static_cast<size_t>(std::max(report_.PreviewOptions().PagesInCache, 0));
  if (pageCache_.size() > 1 && pageCache_.size() > limit) {
    // The evicted page's element is paged out if allowed.
    PageOutIfAllowed(pageCache_.back().Index);
    pageCache_.pop_back();
  }
  return pageCache_.front().Page.get();
}

void TfrxPreviewPages::PageOutIfAllowed(int index) {
  // Needs both the file cache option and a Pageable element.
  TfrxXMLItem* element = PageElement(index);
  if (element && report_.EngineOptions().UseFileCache && element->Pageable) xml_.PageOutItem(element);
}

TfrxCustomPreviewPages::TPageSize TfrxPreviewPages::PageSize(int index) {
  TfrxXMLItem* element = PageElement(index);
  if (!element) return {};
  const TfrxComponent* page = nullptr;
  // Instance pages take the source page's size without being built; others are built. Sizes are
  // rounded; an absent page gives an empty size.
  const int source = InstanceOf(*element);
  if (source >= 0 && source < SourcePageCount())
    page = SourcePage(source);
  else
    page = BuildPage(index);
  if (!page) return {};
  return {static_cast<int>(std::lround(page->Width())), static_cast<int>(std::lround(page->Height()))};
}

// --- editing whole pages -------------------------------------------------------------------

void TfrxPreviewPages::InsertBlankPage(int index) {
  SpoilFeedFrom(index);
  // The blank page takes the name of the page it goes before. An instance blank later reads as a
  // bare copy of its source page.
  TfrxXMLItem* at = PageElement(index);
  if (!at) return;
  auto* blank = new TfrxXMLItem;
  blank->Name = at->Name;
  PagesElement().InsertItem(index, blank);
  ClearPageCache();
}

void TfrxPreviewPages::RemovePage(int index) {
  // The last remaining page is never removed.
  if (Count() < 2) return;
  SpoilFeedFrom(index);
  if (TfrxXMLItem* element = PageElement(index)) {
    delete element;
    ClearPageCache();
  }
}

void TfrxPreviewPages::ReplacePage(int index, TfrxComponent& page) {
  SpoilFeedFrom(index);
  TfrxXMLItem* element = PageElement(index);
  if (!element) return;
  // The element is emptied and marked resident, not pageable and with no store kind, then written
  // out as a full page.
  element->Pageable = false;
  element->Clear();
  element->Resident = true;
  element->StoreKind = TfrxXMLItem::TStoreKind::None;
  // Written before the cache is emptied: the page given may be one the cache holds.
  TfrxXMLSerializer serializer;
  serializer.SaveRoot(&page, true, true, element);
  ClearPageCache();
}

void TfrxPreviewPages::SetSourcePageSize(TfrxComponent& templatePage, double height, double width) {
  // Nothing happens for a page that was never registered as a source page.
  const int index = SourcePageIndexOf(templatePage);
  if (index < 0) return;
  // Pages built so far took the old size, a run without a reader builds every page with the last one.
  SpoilFeedFrom(0);
  const auto readerLock = LockOutReader();
  TfrxComponent& page = *SourcePage(index);
  // Dropping the kept form makes the next copy read the page with its new size.
  if (static_cast<size_t>(index) < sourcePageForms_.size()) sourcePageForms_[static_cast<size_t>(index)] = {};
  SetPageValue(page, "PaperSize", Variant(int32_t{256}));
  SetPageValue(page, "PaperWidth", Variant(width / fr01cm));
  SetPageValue(page, "PaperHeight", Variant(height / fr01cm));
}

void TfrxPreviewPages::AppendPagesOf(TfrxReport& other) {
  TfrxPreviewPages* theirs = frxPreviewPagesOf(other);
  if (!theirs || theirs == this) return;
  SpoilFeedFrom(0);
  // Pages appended from the other report are built there and written here as full pages, so they
  // need none of its source pages.
  const int first = Count();
  for (int i = 0; i < theirs->Count(); ++i) {
    TfrxComponent* page = theirs->BuildPage(i);
    if (!page) continue;
    TfrxXMLSerializer serializer;
    serializer.SaveRoot(page, true, true, PagesElement().Add());
  }
  const TfrxXMLItem& anchors = theirs->Child("anchors");
  for (int i = 0; i < anchors.Count(); ++i) {
    const TfrxXMLItem& anchor = *anchors.Items(i);
    TfrxXMLItem* copy = Child("anchors").Add();
    copy->Name = "item";
    copy->SetProp("text", anchor.Prop("text"));
    // Example: with 4 pages here, an anchor on their page 1 lands on page 5.
    copy->SetProp("page", std::to_string(TryStrToInt(anchor.Prop("page")).value_or(0) + first));
    copy->SetProp("top", anchor.Prop("top"));
  }
  const int savedPage = currentPage_;
  std::function<void(const TfrxXMLItem&, int)> copyLevel = [&](const TfrxXMLItem& level, int depth) {
    if (depth > TfrxPreparedLimits::kMaxOutlineDepth)
      throw EfrxPreparedReportError("Outline items nested deeper than " +
                                    std::to_string(TfrxPreparedLimits::kMaxOutlineDepth) + " levels");
    for (int i = 0; i < level.Count(); ++i) {
      const TfrxXMLItem& item = *level.Items(i);
      // The current page is set to each item's shifted page before the item is added, and restored
      // once the copy is done.
      currentPage_ = first + TryStrToInt(item.Prop("page")).value_or(0);
      outline_.AddItem(item.Prop("text"), TryStrToInt(item.Prop("top")).value_or(0));
      copyLevel(item, depth + 1);
      outline_.LevelUp();
    }
  };
  outline_.LevelRoot();
  copyLevel(theirs->Child("outline"), 0);
  currentPage_ = savedPage;
  ClearPageCache();
}

// --- drawing -------------------------------------------------------------------------------

void TfrxPreviewPages::DrawPageTo(int index, TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                                  double offsetY) {
  TfrxComponent* page = BuildPage(index);
  if (!page) return;
  const bool printing = canvas.IsPrinter();
  const double leftMargin = PageFloat(*page, "LeftMargin"), rightMargin = PageFloat(*page, "RightMargin");
  // Mirrored margins swap on odd indices (the second, fourth page and so on) and are swapped back
  // after drawing.
  const bool mirrored = PageBool(*page, "MirrorMargins") && index % 2 == 1;
  if (mirrored) {
    SetPageValue(*page, "LeftMargin", Variant(rightMargin));
    SetPageValue(*page, "RightMargin", Variant(leftMargin));
  }
  // On screen, drawing is clipped to the paper rectangle and the clip restored at the end. A
  // printer gets no clip.
  if (!printing) {
    canvas.SaveClip();
    const TRect paper{
        static_cast<int>(std::lround(offsetX)), static_cast<int>(std::lround(offsetY)),
        static_cast<int>(std::lround(PageFloat(*page, "PaperWidth") * fr01cm * scaleX + offsetX - 1)),
        static_cast<int>(std::lround(PageFloat(*page, "PaperHeight") * fr01cm * scaleY + offsetY - 1))};
    canvas.IntersectClip(paper);
  }
  page->SetPrinting(printing);
  if (auto* reportPage = frxCast<TfrxReportPage>(page))
    reportPage->PaintPageBackground(canvas, scaleX, scaleY, offsetX, offsetY);
  offsetX += PageFloat(*page, "LeftMargin") * fr01cm * scaleX;
  offsetY += PageFloat(*page, "TopMargin") * fr01cm * scaleY;
  const TRect clip = canvas.ClipBounds();
  for (TfrxComponent* object : page->AllObjects()) {
    auto* view = frxCast<TfrxView>(object);
    if (!view || (printing && !view->Printable())) continue;
    // Bounds are padded by 20 on every side. A recording canvas draws every object; otherwise
    // objects wholly outside the clip are skipped.
    const double left = view->AbsLeft() * scaleX + offsetX - 20, top = view->AbsTop() * scaleY + offsetY - 20;
    const double right = (view->AbsLeft() + view->Width()) * scaleX + offsetX + 20;
    const double bottom = (view->AbsTop() + view->Height()) * scaleY + offsetY + 20;
    const bool visible = canvas.IsRecording() ||
                         (right >= clip.Left && left <= clip.Right && bottom >= clip.Top && top <= clip.Bottom);
    if (!visible) continue;
    view->SetPrinting(printing);
    // Memos put these into "[TotalPages#]" and "[CopyName#]" as they are drawn.
    if (auto* memo = frxCast<TfrxCustomMemoView>(view)) {
      // Memos get the page count, copy number and print scale.
      memo->SetTotalPagesValue(Count());
      memo->SetCopyNumber(copyNumber_);
      memo->SetPrintScale(printScaleFactor_);
    }
    view->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    view->SetPrinting(false);
  }
  page->SetPrinting(false);
  if (mirrored) {
    SetPageValue(*page, "LeftMargin", Variant(leftMargin));
    SetPageValue(*page, "RightMargin", Variant(rightMargin));
  }
  if (!printing) canvas.RestoreClip();
}
