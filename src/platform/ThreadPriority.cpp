/*
 * Raises the current thread's priority in the constructor and restores the saved one in the
 * destructor. Both act on whichever thread calls them, so an object must be destroyed on the
 * thread that made it.
 */
#include "platform/ThreadPriority.h"

#ifdef _WIN32
#include "platform/WindowsApi.h"
// After windows.h, whose types it needs.
#include <timeapi.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

namespace tavelune::platform {

#ifdef _WIN32

ScopedTimeCriticalThread::ScopedTimeCriticalThread() {
  previousPriority_ = GetThreadPriority(GetCurrentThread());
  raised_ = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
  timeBeginPeriod(1);
}

ScopedTimeCriticalThread::~ScopedTimeCriticalThread() {
  // Matches the timeBeginPeriod call, which is made whether or not the priority could be raised,
  // so this does not depend on raised_.
  timeEndPeriod(1);
  if (raised_) SetThreadPriority(GetCurrentThread(), previousPriority_);
}

#else

ScopedTimeCriticalThread::ScopedTimeCriticalThread() {
  sched_param previous{};
  // Without the old settings there would be nothing to restore, so the thread is left as it is.
  if (pthread_getschedparam(pthread_self(), &previousPolicy_, &previous) != 0) return;
  previousPriority_ = previous.sched_priority;
  // The lowest real-time priority is enough to run ahead of ordinary programs.
  sched_param raised{};
  raised.sched_priority = sched_get_priority_min(SCHED_FIFO);
  raised_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &raised) == 0;
}

ScopedTimeCriticalThread::~ScopedTimeCriticalThread() {
  if (!raised_) return;
  sched_param previous{};
  previous.sched_priority = previousPriority_;
  pthread_setschedparam(pthread_self(), previousPolicy_, &previous);
}

#endif

}  // namespace tavelune::platform
