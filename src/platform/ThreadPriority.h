#pragma once
// Raises the calling thread's scheduling priority while in scope, so that a
// timer wake-up is not delayed behind other busy programs. Best effort: where
// the system does not allow it, nothing changes.
namespace tavelune::platform {

class ScopedTimeCriticalThread {
 public:
  ScopedTimeCriticalThread();
  ~ScopedTimeCriticalThread();
  ScopedTimeCriticalThread(const ScopedTimeCriticalThread&) = delete;
  ScopedTimeCriticalThread& operator=(const ScopedTimeCriticalThread&) = delete;

 private:
  bool raised_ = false;
  int previousPolicy_ = 0;
  int previousPriority_ = 0;
};

}  // namespace tavelune::platform
