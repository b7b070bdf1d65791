// The process-wide stop request and the waits it cuts short.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock.hpp"

namespace korvane::platform {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

class StopRequest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetSleeperForTests({});
    ClearStopRequestForTests();
  }
};

TEST_F(StopRequest, EndsAWaitUnderWayAndEveryLaterOne) {
  EXPECT_FALSE(StopRequested());
  EXPECT_FALSE(WaitForStop(1ms));

  // A wait far longer than any test: only the request can end it.
  std::thread pedido([] { RequestStop(); });
  EXPECT_TRUE(WaitForStop(std::chrono::hours(1)));
  pedido.join();
  EXPECT_TRUE(StopRequested());
  EXPECT_TRUE(WaitForStop(std::chrono::hours(1)));

  ClearStopRequestForTests();
  EXPECT_FALSE(StopRequested());
  EXPECT_FALSE(WaitForStop(1ms));
}

TEST_F(StopRequest, TheTestSleeperStillGetsTheWaits) {
  std::vector<milliseconds> esperas;
  SetSleeperForTests([&](milliseconds d) {
    esperas.push_back(d);
    if (esperas.size() == 2) RequestStop();
  });
  EXPECT_FALSE(WaitForStop(3000ms));
  EXPECT_TRUE(WaitForStop(3000ms));  // requested during this wait
  EXPECT_TRUE(WaitForStop(5000ms));  // already requested: not even begun
  EXPECT_EQ(esperas, (std::vector<milliseconds>{3000ms, 3000ms}));

  // Plain waits (protocol pauses) are not cut short by a stop.
  SleepFor(20ms);
  EXPECT_EQ(esperas, (std::vector<milliseconds>{3000ms, 3000ms, 20ms}));
}

}  // namespace
}  // namespace korvane::platform
