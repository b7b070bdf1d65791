#pragma once
// Windows priority selectors mapped onto nice values. Raising a priority
// needs privileges a service may not have; a refusal leaves it as it was.
namespace korvane::platform {

// 0 idle, 1 normal, 2 high, 3 real-time; anything else leaves it unchanged.
void SetProcessPriorityClass(int selector);
// For the calling thread: 0 idle, 1 lowest, 2 below normal, 3 normal,
// 4 above normal, 5 highest; anything else leaves it unchanged.
void SetCurrentThreadPriority(int index);

}  // namespace korvane::platform
