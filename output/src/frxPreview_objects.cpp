// The objects under the mouse on a page of the preview: hyperlinks, hints, and the
// drill-down groups a click expands or collapses.
#include <QDesktopServices>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "output/frxPreview.h"
#include "platform/Convert.h"
#include "platform/QtText.h"
#include "prepared/frxPreviewPages.h"
#include "report/frxClassBand.h"
#include "report/frxClassPage.h"

namespace {

// Turns page margins, which are in millimetres, into pixels at zoom 1; `PageMouse` then multiplies
// by `zoom_`. For example, a 10 mm margin at zoom 2 gives about 75.6 pixels.
constexpr double kPixelsPerMm = 3.77953;

// Gives back the object only when it is a group header with drill-down switched on. A null or
// non-header argument yields null, so callers can test the result directly.
TfrxGroupHeader* DrillGroup(TfrxComponent* c) {
  auto* group = dynamic_cast<TfrxGroupHeader*>(c);
  return group && group->DrillDown() ? group : nullptr;
}

// Page number (1-based) and top of the last anchor with that text; none: page 1, top 0.
std::pair<int, int> AnchorPlace(TfrxPreviewPages& pages, const std::string& text) {
  const TfrxXMLItem* anchors = pages.Root().FindItem("anchors");
  // Walks the anchors from the end so that the last anchor with matching text wins. When there is
  // no "anchors" item, the loop starts at -1 and never runs. The stored page is 0-based, and a
  // missing or unparsable page becomes page 1.
  for (int i = anchors ? anchors->Count() - 1 : -1; i >= 0; --i) {
    const TfrxXMLItem& item = *anchors->Items(i);
    if (frxCompareText(item.Prop("text"), text) != 0) continue;
    return {TryStrToInt(item.Prop("page")).value_or(0) + 1, TryStrToInt(item.Prop("top")).value_or(0)};
  }
  return {1, 0};
}

}  // namespace

// `point` is in pixels relative to the page's top-left corner. A hover updates the cursor, the
// status texts and the tooltip. A click also toggles a drill group or follows the hovered object's
// URL.
void TfrxPreview::PageMouse(int pageIndex, QPoint point, Qt::MouseButton button, bool click, bool doubleClick,
                            Qt::CursorShape& cursor) {
  // Clicks during a run would read pages that are still being written.
  if (!pages_ || !report_ || running_ || pageIndex < 0 || pageIndex >= PreviewPageCount()) return;
  auto* page = dynamic_cast<TfrxReportPage*>(pages_->BuildPage(pageIndex));
  // Drill-down expansion and collapse come first when the pointer is over a drill group, and a
  // hyperlink is followed only when no drill group is involved.
  if (!page) return;
  // With mirrored margins, odd indexes take the right margin as their left offset. Index 1 is page
  // 2, which is a left-hand page.
  const double margin = page->MirrorMargins() && pageIndex % 2 == 1 ? page->RightMargin() : page->LeftMargin();
  const double offsetX = margin * kPixelsPerMm * zoom_, offsetY = page->TopMargin() * kPixelsPerMm * zoom_;
  // Both status panes are cleared first, so text from a previous hover does not stay when the
  // pointer is now over nothing.
  if (host_) {
    host_->SetStatusText("", false);
    host_->SetStatusText("", true);
  }
  // The test is half-open: a 100-pixel-wide object at left 20 covers x values 20 to 119.
  auto under = [&](const TfrxComponent& c) {
    const double left = c.AbsLeft() * zoom_ + offsetX, top = c.AbsTop() * zoom_ + offsetY;
    return point.x() >= left && point.x() < left + c.Width() * zoom_ && point.y() >= top &&
           point.y() < top + c.Height() * zoom_;
  };

  TfrxGroupHeader* drill = nullptr;
  const std::vector<TfrxComponent*> objects = page->AllObjects();
  std::string url;
  // Objects are scanned from last to first, so the topmost object wins. Drill headers are only
  // noted, keeping the first one hit, and the scan goes on through them until a view is found.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    TfrxComponent* c = *it;
    if (TfrxGroupHeader* group = DrillGroup(c)) {
      if (!drill && under(*c)) drill = group;
      continue;
    }
    auto* view = dynamic_cast<TfrxView*>(c);
    if (!view || !under(*c)) continue;
    // A view inside a drill group makes its parent group the target, replacing any header noted
    // earlier in the scan.
    if (TfrxGroupHeader* group = DrillGroup(c->Parent())) drill = group;
    if (!view->URL().empty()) {
      if (host_) host_->SetStatusText(view->URL(), false);
      cursor = Qt::PointingHandCursor;
    }
    if (!view->Hint().empty() && view->ShowHint() && UseReportHints) {
      // "short|long": the long part goes to the status bar, the short one is the hint.
      const std::string& hint = view->Hint();
      // For "Save|Saves the file", the short hint is "Save" and the long hint is "Saves the file".
      // Without a bar, `substr(0, npos)` keeps the whole string, so both hints are the same text.
      const size_t bar = hint.find('|');
      const std::string shortHint = hint.substr(0, bar);
      const std::string longHint = bar == std::string::npos ? hint : hint.substr(bar + 1);
      if (host_) host_->SetStatusText(longHint, true);
      workspace_->viewport()->setToolTip(FromAnsi(shortHint));
    } else {
      workspace_->viewport()->setToolTip(QString());
    }
    // The URL is remembered only on a click that involves no drill group. Only the topmost view is
    // handled, so the scan stops after it.
    if (click && !drill) url = view->URL();
    break;
  }

  if (drill) {
    cursor = Qt::PointingHandCursor;
    if (click && button == Qt::LeftButton) {
      // The group's name is toggled in the report's drill state. `Reprepare` then rebuilds the
      // pages so that the group appears expanded or collapsed.
      std::vector<std::string>& expanded = report_->DrillState();
      const std::string name = drill->DrillName();
      const auto found = std::find(expanded.begin(), expanded.end(), name);
      if (found == expanded.end())
        expanded.push_back(name);
      else
        expanded.erase(found);
      Reprepare();
    }
    // Returning here means a click on a drill group never follows a URL as well.
    return;
  }
  if (url.empty()) return;
  (void)doubleClick;
  // "@5" goes to page 5, and an unparsable number goes to page 1. A leading '#' looks up an anchor
  // by its text. Anything else is handed to the desktop to open.
  if (url[0] == '@') {
    GoToPage(TryStrToInt(url.substr(1)).value_or(1));
  } else if (url[0] == '#') {
    const auto [pageNo, top] = AnchorPlace(*pages_, url.substr(1));
    ShowPageAt(pageNo, top);
  } else {
    QDesktopServices::openUrl(QUrl(FromAnsi(url)));
  }
}
