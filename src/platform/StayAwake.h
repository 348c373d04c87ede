#pragma once
// Keeps the system from going to sleep while in scope, so that a job waiting
// for a start time is still running when the time comes. On Windows this is
// SetThreadExecutionState(ES_SYSTEM_REQUIRED | ES_CONTINUOUS) on the calling
// thread, released by the destructor on the same thread. Elsewhere nothing
// is asked for.
#include <cstdint>

namespace tavelune::platform {

// The execution-state flags of Windows, with their Windows values everywhere.
inline constexpr std::uint32_t EXECUTION_STATE_SYSTEM_REQUIRED = 0x00000001u;
inline constexpr std::uint32_t EXECUTION_STATE_CONTINUOUS = 0x80000000u;

// The system call that sets the calling thread's execution state; it returns
// the previous state, or 0 when it failed. Tests install their own.
using ExecutionStateSetter = std::uint32_t (*)(std::uint32_t flags);
// nullptr: the system's own (none outside Windows).
void SetExecutionStateSetter(ExecutionStateSetter setter);

class ScopedStayAwake {
 public:
  ScopedStayAwake();
  ~ScopedStayAwake();
  ScopedStayAwake(const ScopedStayAwake&) = delete;
  ScopedStayAwake& operator=(const ScopedStayAwake&) = delete;

  // Whether the system took the request.
  bool Active() const { return active_; }

 private:
  ExecutionStateSetter setter_;
  bool active_ = false;
};

}  // namespace tavelune::platform
