#pragma once
// The one place where the system reads the time or waits, so that tests can
// run the waits of the Parts without really waiting.
#include <chrono>
#include <functional>

namespace korvane::platform {

using SystemTime = std::chrono::system_clock::time_point;

SystemTime Now();
void SleepFor(std::chrono::milliseconds duration);

// Test seams: replace the clock or the sleeper for the whole process;
// an empty function restores the real one.
void SetNowForTests(std::function<SystemTime()> now);
void SetSleeperForTests(std::function<void(std::chrono::milliseconds)> sleeper);

}  // namespace korvane::platform
