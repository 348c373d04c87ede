#pragma once
// Test-only: a child process in a process group of its own, so that stopping
// it also ends whatever it started (ChromeDriver's Chrome). POSIX only, like
// the machines these tests run on.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace practice_test {

class ChildProcess {
 public:
  // Standard output and error go to the files named (use "/dev/null" to drop them).
  ChildProcess(const std::vector<std::string>& argv, const std::string& stdout_path,
               const std::string& stderr_path);
  ~ChildProcess();  // stops the group if still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Running();
  // Sends `signal` to the leader; after `grace` kills the whole group. Waits
  // until no process of the group is left. Returns the leader's exit status,
  // or 128 + the signal that ended it.
  int Stop(int signal, std::chrono::milliseconds grace = std::chrono::seconds(5));
  // Waits for the leader to end on its own; after `timeout` stops the group
  // with SIGKILL. Returns the exit status as Stop does.
  int Wait(std::chrono::milliseconds timeout);
  // True when no process of the group is left.
  bool GroupGone() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace practice_test
