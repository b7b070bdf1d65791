#pragma once
// Hands calls from other threads to the main thread: the caller blocks until
// the main thread has run the call, and gets its exception rethrown.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

namespace korvane::platform {

class MainThreadDispatcher {
 public:
  // Runs task on the thread inside Run() and waits for it. Throws what the
  // task threw; throws std::runtime_error when the dispatcher has stopped.
  void Invoke(std::function<void()> task);

  // The main thread's loop: runs handed-over tasks until Stop().
  void Run();
  // Ends Run() after the task in progress; later Invoke calls fail at once.
  void Stop();
  // Runs the tasks handed over so far and returns without waiting for more:
  // for a main thread that runs an event loop of its own.
  void RunPending();

 private:
  struct Item {
    std::function<void()> task;
    std::promise<void> done;
  };
  static void RunItem(Item& item);
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  bool stopped_ = false;
};

}  // namespace korvane::platform
