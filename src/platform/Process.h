#pragma once
// A child program together with every process it starts, owned as one tree.
//
// POSIX: the program runs in a process group of its own under a small guard
// process. The guard is the program's parent (the program gets SIGKILL when
// the guard dies) and kills the whole group when the program exits or when
// our process goes away, even by a crash, so no grandchild outlives us.
// Windows: the program runs in a Job Object that kills every process in it
// when its last handle, ours, is closed.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelune::platform {

class ProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProcessTree {
 public:
  // The beginning of the program's standard output that is kept for
  // CapturedOutput(); the rest is read and dropped.
  static constexpr std::size_t kCapturedOutputLimit = 4096;

  // Starts `program` with `arguments`. Standard input and error are the null
  // device; standard output is drained on a thread of its own and never shown.
  // Throws ProcessError when the program cannot be started.
  ProcessTree(const std::filesystem::path& program, const std::vector<std::string>& arguments);
  ~ProcessTree();  // Stop()
  ProcessTree(const ProcessTree&) = delete;
  ProcessTree& operator=(const ProcessTree&) = delete;

  std::string CapturedOutput() const;
  bool IsRunning();
  // How the program ended, e.g. "exited with status 0"; empty while it runs.
  std::string ExitDescription();
  // Asks the tree to end, waits up to `grace` for the program, then kills
  // every process of the tree. Idempotent.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(2)) noexcept;
  long ProgramPid() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Whether a process with this id exists (a live one, or one not yet reaped).
bool ProcessExists(long pid) noexcept;
long CurrentProcessId() noexcept;

}  // namespace tavelune::platform
