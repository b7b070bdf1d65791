/*
 * Runs tasks queued by other threads on the one thread that serves the queue. Each queued item
 * carries a promise, which releases its waiting caller with completion or the exception.
 */
#include "platform/main_thread_dispatcher.hpp"

#include <stdexcept>

namespace korvane::platform {

// Call it from another thread: the one serving the queue would wait here for itself.
void MainThreadDispatcher::Invoke(std::function<void()> task) {
  std::future<void> done;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) throw std::runtime_error("Thread principal encerrada");
    Item item{std::move(task), {}};
    done = item.done.get_future();
    queue_.push_back(std::move(item));
  }
  wake_.notify_one();
  done.get();
}

void MainThreadDispatcher::Run() {
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
      // Tasks queued before the stop are still run, so their callers are released.
      if (queue_.empty()) return;  // stopped and nothing left to run
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    RunItem(item);
  }
}

void MainThreadDispatcher::RunPending() {
  std::deque<Item> pending;
  {
    std::lock_guard lock(mutex_);
    // Swapping lets the tasks run unlocked; later arrivals wait for the next call.
    pending.swap(queue_);
  }
  for (Item& item : pending) RunItem(item);
}

void MainThreadDispatcher::RunItem(Item& item) {
  try {
    item.task();
    item.done.set_value();
  } catch (...) {
    item.done.set_exception(std::current_exception());
  }
}

void MainThreadDispatcher::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

}  // namespace korvane::platform
