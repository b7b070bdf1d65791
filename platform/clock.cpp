/*
 * Serves the time, the waits and the stop flag from process-wide state. gMutex guards the two
 * replaceable functions, while gStopMutex and the condition variable tie the stop flag to the
 * threads waiting on it.
 */
#include "platform/clock.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvane::platform {
namespace {

std::mutex gMutex;
std::function<SystemTime()> gNow;
std::function<void(std::chrono::milliseconds)> gSleeper;

std::mutex gStopMutex;
std::condition_variable gStopChanged;
std::atomic<bool> gStop{false};

std::function<void(std::chrono::milliseconds)> Sleeper() {
  std::lock_guard lock(gMutex);
  return gSleeper;
}

}  // namespace

SystemTime Now() {
  std::function<SystemTime()> now;
  {
    std::lock_guard lock(gMutex);
    // Copied under the lock but called outside it, so a replacement clock may itself call the
    // setters without deadlock.
    now = gNow;
  }
  return now ? now() : std::chrono::system_clock::now();
}

void SleepFor(std::chrono::milliseconds duration) {
  if (const auto sleeper = Sleeper()) {
    sleeper(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

void RequestStop() {
  {
    std::lock_guard lock(gStopMutex);
    // Set under the mutex: otherwise a waiter that had just tested the flag could miss the
    // notification and sleep its full time.
    gStop = true;
  }
  gStopChanged.notify_all();
}

bool StopRequested() { return gStop; }

bool WaitForStop(std::chrono::milliseconds duration) {
  if (StopRequested()) return true;
  if (const auto sleeper = Sleeper()) {
    sleeper(duration);
    return StopRequested();
  }
  std::unique_lock lock(gStopMutex);
  // The predicate covers both spurious wake-ups and a stop raised before the wait began.
  return gStopChanged.wait_for(lock, duration, [] { return gStop.load(); });
}

void SetNowForTests(std::function<SystemTime()> now) {
  std::lock_guard lock(gMutex);
  gNow = std::move(now);
}

void SetSleeperForTests(std::function<void(std::chrono::milliseconds)> sleeper) {
  std::lock_guard lock(gMutex);
  gSleeper = std::move(sleeper);
}

void ClearStopRequestForTests() {
  std::lock_guard lock(gStopMutex);
  gStop = false;
}

}  // namespace korvane::platform
