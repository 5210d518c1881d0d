// Handing the run's final pages to a reader on another thread (see the contract in
// frxPreviewPages.h and frxPageFeed.h).

#include "prepared/frxPreviewPages.h"

void TfrxPreviewPages::OpenFeed() {
  feed_.Open();
  // Counting restarts at 0, so the next PublishPagesBefore begins with page 0.
  fedPages_ = 0;
}

void TfrxPreviewPages::CloseFeed(bool complete) {
  if (!feed_.IsOpen()) return;
  // A complete close first publishes every page not yet fed.
  if (complete) PublishPagesBefore(Count());
  feed_.Close(complete, Count());
}

bool TfrxPreviewPages::EndFeed() {
  const bool stands = feed_.Completed();
  feed_.Reset();
  fedPages_ = 0;
  return stands;
}

void TfrxPreviewPages::HandOverFeedErrors() {
  report_.Errors().AddAll(feed_.Errors().Items());
  if (feed_.Failed()) report_.ShowErrors(report_.ErrorsReport());
}

void TfrxPreviewPages::PublishPagesBefore(int end) {
  if (!feed_.IsOpen()) return;
  // fedPages_ only grows, so each page is published once and in order until OpenFeed or EndFeed
  // resets it.
  for (; fedPages_ < end; ++fedPages_) feed_.Publish(*PageElement(fedPages_));
}

void TfrxPreviewPages::SpoilFeed() {
  if (!feed_.IsOpen()) return;
  // A page the reader is building is finished before anything changes.
  std::lock_guard<std::mutex> lock(buildLock_);
  feed_.Spoil();
}

std::unique_lock<std::mutex> TfrxPreviewPages::LockOutReader() {
  // Locks buildLock_ only while a feed is open; otherwise the returned lock owns nothing.
  return feed_.IsOpen() ? std::unique_lock<std::mutex>(buildLock_) : std::unique_lock<std::mutex>();
}

std::unique_ptr<TfrxComponent> TfrxPreviewPages::BuildFedPage(int index) {
  TfrxXMLItem* element = feed_.Element(index);
  std::lock_guard<std::mutex> lock(buildLock_);
  if (!element || feed_.Spoiled()) return nullptr;
  // buildErrors_ points at the feed's error list only while ReadPage runs, and it is cleared on
  // both the normal and the throwing path.
  buildErrors_ = &feed_.Errors();
  std::unique_ptr<TfrxComponent> page;
  try {
    page = ReadPage(*element);
  } catch (...) {
    buildErrors_ = nullptr;
    throw;
  }
  buildErrors_ = nullptr;
  if (page) page->ApplyAlignment();
  return page;
}
