#include "platform/main_thread_dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace korvane::platform {
namespace {

struct NotAnException {
  int code;
};

TEST(MainThreadDispatcher, RunsCallsOnTheMainThreadAndPassesErrorsBack) {
  MainThreadDispatcher dispatcher;
  const auto mainId = std::this_thread::get_id();
  std::thread::id ranOn;
  bool sawError = false;
  int sawCode = 0;

  std::thread worker([&] {
    dispatcher.Invoke([&] { ranOn = std::this_thread::get_id(); });
    try {
      dispatcher.Invoke([] { throw std::runtime_error("falhou no ciclo"); });
    } catch (const std::runtime_error& e) {
      sawError = std::string(e.what()) == "falhou no ciclo";
    }
    // Types outside std::exception (the restart request) travel too.
    try {
      dispatcher.Invoke([] { throw NotAnException{7}; });
    } catch (const NotAnException& e) {
      sawCode = e.code;
    }
    dispatcher.Stop();
  });
  dispatcher.Run();
  worker.join();

  EXPECT_EQ(ranOn, mainId);
  EXPECT_TRUE(sawError);
  EXPECT_EQ(sawCode, 7);
}

TEST(MainThreadDispatcher, InvokeAfterStopFailsInsteadOfWaitingForever) {
  MainThreadDispatcher dispatcher;
  dispatcher.Stop();
  EXPECT_THROW(dispatcher.Invoke([] {}), std::runtime_error);
  dispatcher.Run();  // returns at once
}

// A thread with its own event loop runs what was handed over when it gets to
// it, and never waits for more.
TEST(MainThreadDispatcher, RunPendingRunsWhatIsQueuedAndReturns) {
  MainThreadDispatcher dispatcher;
  dispatcher.RunPending();  // nothing queued: returns at once
  const auto mainId = std::this_thread::get_id();
  std::thread::id ranOn;
  std::atomic<bool> sawError{false};
  std::thread worker([&] {
    dispatcher.Invoke([&] { ranOn = std::this_thread::get_id(); });
    try {
      dispatcher.Invoke([] { throw std::runtime_error("falhou no ciclo"); });
    } catch (const std::runtime_error&) {
      sawError = true;
    }
  });
  while (!sawError) {
    dispatcher.RunPending();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(ranOn, mainId);
}

}  // namespace
}  // namespace korvane::platform
