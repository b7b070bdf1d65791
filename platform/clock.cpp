#include "platform/clock.hpp"

#include <mutex>
#include <thread>

namespace korvane::platform {
namespace {

std::mutex gMutex;
std::function<SystemTime()> gNow;
std::function<void(std::chrono::milliseconds)> gSleeper;

}  // namespace

SystemTime Now() {
  std::function<SystemTime()> now;
  {
    std::lock_guard lock(gMutex);
    now = gNow;
  }
  return now ? now() : std::chrono::system_clock::now();
}

void SleepFor(std::chrono::milliseconds duration) {
  std::function<void(std::chrono::milliseconds)> sleeper;
  {
    std::lock_guard lock(gMutex);
    sleeper = gSleeper;
  }
  if (sleeper) {
    sleeper(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

void SetNowForTests(std::function<SystemTime()> now) {
  std::lock_guard lock(gMutex);
  gNow = std::move(now);
}

void SetSleeperForTests(std::function<void(std::chrono::milliseconds)> sleeper) {
  std::lock_guard lock(gMutex);
  gSleeper = std::move(sleeper);
}

}  // namespace korvane::platform
