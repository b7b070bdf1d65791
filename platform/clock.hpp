#pragma once
// The one place where the system reads the time or waits, so that tests can
// run the waits without really waiting. It also holds the process-wide stop
// request: once systemd asks the service to stop, waits meant to be cut short
// end at once.
#include <chrono>
#include <functional>

namespace korvane::platform {

using SystemTime = std::chrono::system_clock::time_point;

SystemTime Now();
void SleepFor(std::chrono::milliseconds duration);

// The stop request is raised once and stays raised for the life of the process.
void RequestStop();
bool StopRequested();
// Waits up to duration for a stop request; true when there is one, and then
// the wait ends at once (or does not begin). With a test sleeper installed the
// sleeper gets the duration, and whatever it requests counts.
bool WaitForStop(std::chrono::milliseconds duration);

// Test seams: replace the clock or the sleeper for the whole process;
// an empty function restores the real one.
void SetNowForTests(std::function<SystemTime()> now);
void SetSleeperForTests(std::function<void(std::chrono::milliseconds)> sleeper);
// Lowers the stop request again, for the next test.
void ClearStopRequestForTests();

}  // namespace korvane::platform
