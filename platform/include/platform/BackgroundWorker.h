#pragma once
// One thread that runs its owner's tasks one after another and is kept for the next:
// the exports hand it the encoding or compression of a page while they draw the next
// one. A thread kept costs less than a thread per task, which paid for its start and
// for a fresh allocation arena faulted in again every time.
//
// The thread starts with the first task; without a thread to be had a task runs at once
// on the caller's thread. Destruction finishes the task running and drops those not
// started (their futures report a broken promise).

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

template <class Result>
class TBackgroundWorker {
 public:
  using TTask = std::packaged_task<Result()>;

  TBackgroundWorker() = default;
  ~TBackgroundWorker() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  TBackgroundWorker(const TBackgroundWorker&) = delete;
  TBackgroundWorker& operator=(const TBackgroundWorker&) = delete;

  // The task's result (or its error) to come.
  std::future<Result> Run(TTask task) {
    std::future<Result> result = task.get_future();
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Serve(); });
      } catch (const std::system_error&) {
        task();
        return result;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return result;
  }

 private:
  void Serve() {
    for (;;) {
      TTask task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();  // the task keeps its result or error for the future
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<TTask> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};
