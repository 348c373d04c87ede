#pragma once
// The Job Object steps of the Windows process tree, on their own for tests.
#ifdef _WIN32
#include <chrono>

#include "platform/WindowsApi.h"

namespace tavelune::platform {

// Makes closing the job's last handle kill every process in it. Throws
// ProcessError when the system refuses: a tree without it could outlive us.
void KillJobProcessesOnClose(HANDLE job);

// Waits up to `limit` until no process of the job is left; false when some
// still run then (or the job cannot be asked).
bool WaitUntilJobIsEmpty(HANDLE job, std::chrono::milliseconds limit) noexcept;

}  // namespace tavelune::platform
#endif  // _WIN32
