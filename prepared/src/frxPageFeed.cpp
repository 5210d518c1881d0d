/*
 * Hands page elements from a writer to a reader that waits for them by index, with a mutex
 * guarding the list and the run state. Open empties the list and sets the feed running. Publish
 * appends an element, Spoil marks the whole feed unusable, and Close ends the run as complete or
 * stopped. Publish, Spoil and Close wake a waiting reader through one condition variable, which
 * WaitFor and WaitForEnd sleep on. Reset drops the elements but leaves the run state as it was.
 */
#include "prepared/frxPageFeed.h"

void TfrxPageFeed::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  elements_.clear();
  state_ = TState::Running;
  spoiled_ = false;
  total_ = 0;
  errors_.Clear();
  failed_ = false;
  open_ = true;
}

void TfrxPageFeed::WakeReader(std::unique_lock<std::mutex>& lock) {
  // The flag is read while the lock is held, and the notification goes out after unlocking, so the
  // woken reader does not block on the mutex straight away.
  const bool waiting = readerWaiting_;
  lock.unlock();
  if (waiting) published_.notify_one();
}

void TfrxPageFeed::Publish(TfrxXMLItem& element) {
  std::unique_lock<std::mutex> lock(mutex_);
  elements_.push_back(&element);
  WakeReader(lock);
}

void TfrxPageFeed::Spoil() {
  std::unique_lock<std::mutex> lock(mutex_);
  spoiled_ = true;
  WakeReader(lock);
}

bool TfrxPageFeed::Spoiled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return spoiled_;
}

void TfrxPageFeed::Close(bool complete, int total) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A spoiled feed never ends as Complete, even when the writer reports the run complete.
  state_ = complete && !spoiled_ ? TState::Complete : TState::Stopped;
  total_ = total;
  WakeReader(lock);
}

void TfrxPageFeed::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  elements_.clear();
  open_ = false;
}

bool TfrxPageFeed::Settled(int index) const {
  // Must be called with the mutex held. Example: with three elements published and the run still
  // going, index 3 stays unsettled until a fourth element arrives or the feed is stopped or
  // spoiled.
  return spoiled_ || state_ != TState::Running || index < static_cast<int>(elements_.size());
}

TfrxPageFeed::TWait TfrxPageFeed::WaitFor(int index) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!Settled(index)) {
    readerWaiting_ = true;
    published_.wait(lock);
    readerWaiting_ = false;
  }
  if (spoiled_ || state_ == TState::Stopped) return TWait::Stopped;
  return index < static_cast<int>(elements_.size()) ? TWait::Ready : TWait::End;
}

bool TfrxPageFeed::WaitForEnd() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (state_ == TState::Running) {
    readerWaiting_ = true;
    published_.wait(lock);
    readerWaiting_ = false;
  }
  return !spoiled_ && state_ == TState::Complete;
}

TfrxXMLItem* TfrxPageFeed::Element(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index >= 0 && index < static_cast<int>(elements_.size()) ? elements_[static_cast<size_t>(index)] : nullptr;
}

bool TfrxPageFeed::Completed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !spoiled_ && state_ == TState::Complete;
}

int TfrxPageFeed::Total() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return total_;
}

void TfrxPageFeed::Fail(const std::string& message) {
  errors_.Add(message);
  failed_ = true;
}
