#pragma once
// The hand-over of a run's pages to one reader on another thread while the run goes on
// (a headless job exports the pages already final while the next ones are prepared).
//
// Contract
// - The store publishes a page element once nothing in the run can change it any more,
//   in page order, and closes the feed when the run is over: complete (every page of the
//   run is final) or stopped (the reader's work will be thrown away).
// - Spoiled: the run changed, or was about to change, something a published page is
//   built from. The reader stops at its next page and the reader's output must not be
//   used; whoever opened the feed exports again once the run is over.
// - The reader waits only when it has caught up with the published pages; the writer
//   wakes it only then, so a run makes a handful of wake-ups, not one per page.
// - The reader's errors are kept here until the window thread hands them to the report.
// - Threads: Open, Publish, Spoil, Close and Reset on the run's (window) thread; WaitFor,
//   WaitForEnd, Element, Total and the reader's error calls on the reader's thread while
//   the feed is open; Errors/Failed on the window thread once the reader has finished.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "report/frxClassReport.h"

class TfrxXMLItem;

class TfrxPageFeed {
 public:
  enum class TWait : uint8_t { Ready, End, Stopped };

  // --- the run's side
  // A run is to come: nothing published, no errors.
  void Open();
  bool IsOpen() const { return open_; }
  void Publish(TfrxXMLItem& element);
  void Spoil();
  bool Spoiled() const;
  // `total` pages exist; complete: all of them final, otherwise the reader stops.
  void Close(bool complete, int total);
  // Whether the reader's work stands: closed complete, nothing spoiled.
  bool Completed() const;
  // The reader has finished: back to the state before Open.
  void Reset();

  // --- the reader's side
  // Ready: page `index` is published. End: the run completed without such a page.
  TWait WaitFor(int index);
  // Waits until the feed is closed (the run's thread is done with the store): true when
  // the run completed and spoiled nothing (Total() is then known).
  bool WaitForEnd();
  TfrxXMLItem* Element(int index) const;
  int Total() const;
  // What the export met, for the report's error list; Fail also asks for the errors to
  // be shown, as an export that stopped on an error shows them.
  TfrxErrorList& Errors() { return errors_; }
  void Fail(const std::string& message);
  bool Failed() const { return failed_; }

 private:
  enum class TState : uint8_t { Running, Complete, Stopped };
  // Under mutex_: whether the reader may go on to page `index` (or must stop).
  bool Settled(int index) const;
  void WakeReader(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable published_;
  std::vector<TfrxXMLItem*> elements_;
  TState state_ = TState::Running;
  bool spoiled_ = false;
  bool readerWaiting_ = false;
  int total_ = 0;
  bool open_ = false;  // written on the run's thread only, before and after the reader runs
  TfrxErrorList errors_;
  bool failed_ = false;
};
