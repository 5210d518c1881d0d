// TfrxPageList: the pages of a preview view laid out in rows, and finding pages by
// position.
#include <cmath>

#include "output/frxPreview.h"

namespace {

constexpr int kGap = 10;               // around and between pages
constexpr double kA4Width = 794;       // pixels at zoom 1, when there is no page yet
constexpr double kA4Height = 1123;
constexpr int kHitRange = 20;          // pages tested on each side of the found one

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void TfrxPageList::Clear() {
  items_.clear();
  maxWidth_ = 0;
}

void TfrxPageList::AddPage(int width, int height, double zoom) {
  TfrxPageItem item;
  item.Width = Round(width * zoom);
  item.Height = Round(height * zoom);
  items_.push_back(item);
}

void TfrxPageList::CalcBounds(int availableWidth) {
  maxWidth_ = 0;
  int y = kGap;
  size_t i = 0;
  while (i < items_.size()) {
    int sum = 0;
    int rowHeight = 0;
    size_t j = i;
    for (; j < items_.size(); ++j) {
      TfrxPageItem& item = items_[j];
      // A row holds at least one page, however narrow the view.
      if (sum > 0 && availableWidth < sum + item.Width) break;
      item.X = sum;
      item.Y = y;
      sum += item.Width + kGap;
      if (item.Height > rowHeight) rowHeight = item.Height;
    }
    if (sum > maxWidth_) maxWidth_ = sum;
    int d = (availableWidth - sum + kGap) / 2;  // truncated toward zero, as C++ divides
    d = d < 0 ? kGap : d + kGap;
    for (size_t k = i; k < j; ++k) items_[k].X += d;
    y += rowHeight + kGap;
    i = j;
  }
}

TRect TfrxPageList::PageRect(int index, int clientWidth, double zoom, bool rightToLeft) const {
  TRect r;
  if (index < 0 || index >= Count()) {
    const double c = zoom * kA4Width;
    r.Left = clientWidth >= c ? Round((clientWidth - c) / 2) : kGap;
    r.Top = Round(zoom * kGap);
    r.Right = Round(c) + r.Left;
    r.Bottom = Round(zoom * kA4Height) + r.Top;
    return r;
  }
  const TfrxPageItem& item = Item(index);
  r.Left = rightToLeft ? clientWidth - item.Width - item.X : item.X;
  r.Top = item.Y;
  r.Right = r.Left + item.Width;
  r.Bottom = r.Top + item.Height;
  return r;
}

TSize TfrxPageList::Extent() const {
  if (items_.empty()) return {maxWidth_, 0};
  const TfrxPageItem& last = items_.back();
  return {maxWidth_, last.Y + last.Height};
}

int TfrxPageList::Find(int y, bool fifth) const {
  // The last page whose top is at or above y (or y plus a fifth of its height).
  int low = 0, high = Count() - 1, found = 0;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const TfrxPageItem& item = items_[static_cast<size_t>(mid)];
    const int limit = fifth ? y + Round(item.Height / 5.0) : y;
    if (item.Y <= limit) {
      found = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return found;
}

int TfrxPageList::PageAtScroll(int y) const { return Find(y, true); }

int TfrxPageList::PageAtPoint(int x, int y, int clientWidth, double zoom, bool rightToLeft) const {
  const int found = Find(y, false);
  for (int i = found - kHitRange; i <= found + kHitRange; ++i) {
    if (i < 0 || i >= Count()) continue;
    const TRect r = PageRect(i, clientWidth, zoom, rightToLeft);
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return found;
}
