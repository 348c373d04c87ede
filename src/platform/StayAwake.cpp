/*
 * Holds a stay-awake request from construction to destruction of a ScopedStayAwake, sent through
 * an installed setter or else the system's own.
 */
#include "platform/StayAwake.h"

#include <atomic>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tavelune::platform {
namespace {

#ifdef _WIN32
// SystemSetter passes our flags on with a plain cast, so the values must match those of Windows.
static_assert(EXECUTION_STATE_SYSTEM_REQUIRED == ES_SYSTEM_REQUIRED);
static_assert(EXECUTION_STATE_CONTINUOUS == ES_CONTINUOUS);

std::uint32_t SystemSetter(std::uint32_t flags) {
  return static_cast<std::uint32_t>(SetThreadExecutionState(static_cast<EXECUTION_STATE>(flags)));
}
constexpr ExecutionStateSetter kSystemSetter = SystemSetter;
#else
constexpr ExecutionStateSetter kSystemSetter = nullptr;
#endif

std::atomic<ExecutionStateSetter> gSetter{nullptr};

}  // namespace

void SetExecutionStateSetter(ExecutionStateSetter setter) { gSetter = setter; }

ScopedStayAwake::ScopedStayAwake() {
  const ExecutionStateSetter installed = gSetter;
  // Kept in the object, so the destructor releases through the same function even if another
  // setter is installed meanwhile.
  setter_ = installed ? installed : kSystemSetter;
  if (setter_) active_ = setter_(EXECUTION_STATE_SYSTEM_REQUIRED | EXECUTION_STATE_CONTINUOUS) != 0;
}

ScopedStayAwake::~ScopedStayAwake() {
  // ES_CONTINUOUS alone clears the request this thread made.
  if (active_) setter_(EXECUTION_STATE_CONTINUOUS);
}

}  // namespace tavelune::platform
