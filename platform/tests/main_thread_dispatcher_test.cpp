#include "platform/main_thread_dispatcher.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace korvane::platform
