/*
 * Turns small selector numbers into Linux scheduling settings: fixed nice values for the process
 * selector, and for threads either the SCHED_IDLE policy or a step added to a nice value read at
 * the call. Results of the system calls are dropped, so a refusal is silent.
 */
#include "platform/priority.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvane::platform {

void SetProcessPriorityClass(int selector) {
  int nice = 0;
  switch (selector) {
    case 0: nice = 19; break;
    case 1: nice = 0; break;
    case 2: nice = -5; break;
    case 3: nice = -15; break;
    default: return;
  }
  (void)setpriority(PRIO_PROCESS, 0, nice);
}

void SetCurrentThreadPriority(int index) {
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  if (index == 0) {
    // SCHED_IDLE accepts only a static priority of 0, which the zeroed param supplies.
    sched_param param{};
    (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    return;
  }
  // A lower nice value means more processor time, so the steps run against the index: 1 adds 2, 5
  // subtracts 2.
  int step = 0;
  switch (index) {
    case 1: step = 2; break;
    case 2: step = 1; break;
    case 3: step = 0; break;
    case 4: step = -1; break;
    case 5: step = -2; break;
    default: return;
  }
  // A thread's nice value is its own on Linux; start from the process's.
  const int base = getpriority(PRIO_PROCESS, 0);
  (void)setpriority(PRIO_PROCESS, tid, base + step);
}

}  // namespace korvane::platform
