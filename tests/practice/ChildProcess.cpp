/*
 * Starts a program as the leader of a new process group and ends the whole group when it is
 * stopped. The constructor spawns it; Running then polls without blocking, reaps the leader once
 * it has ended and keeps the decoded status. Wait and Stop loop over Running every 10 ms, and Wait
 * finishes in Stop, which kills what is left of the group. A pid can be reaped only once, so
 * reaped_ guards the calls to waitpid.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace practice_test {

namespace {

int DecodeStatus(int status) {
  // An exit code of 3 comes back as 3; a death by SIGKILL (9) gives 128 + 9 = 137, the way shells
  // report it.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& stdout_path,
                           const std::string& stderr_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid, so kill(-pid_, ...) reaches its
  // descendants too.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // posix_spawn does no PATH search, so argv[0] must be a path, and argv must not be empty.
  const int error = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // A throwing constructor skips the destructor, so Stop is not run without a child.
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess() {
  if (!GroupGone() || Running()) Stop(SIGTERM, std::chrono::seconds(3));
}

bool ChildProcess::Running() {
  if (reaped_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = DecodeStatus(status);
  }
  return !reaped_;
}

// Signal 0 delivers nothing and only tests for existence. An unreaped leader can still count as a
// member, so Running has to be polled first.
bool ChildProcess::GroupGone() const { return kill(-pid_, 0) == -1 && errno == ESRCH; }

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Stop(SIGKILL, std::chrono::milliseconds(0));
}

int ChildProcess::Stop(int signal, std::chrono::milliseconds grace) {
  if (Running()) kill(pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Whatever the leader left behind goes with the group.
  const auto group_deadline = std::chrono::steady_clock::now() + grace;
  while (!GroupGone() && std::chrono::steady_clock::now() < group_deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!GroupGone() || Running()) kill(-pid_, SIGKILL);
  // An unreaped leader has been sent SIGKILL by now, so this blocking wait comes to an end.
  if (!reaped_) {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    status_ = DecodeStatus(status);
  }
  const auto kill_deadline = std::chrono::steady_clock::now() + grace;
  while (!GroupGone() && std::chrono::steady_clock::now() < kill_deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return status_;
}

}  // namespace practice_test
