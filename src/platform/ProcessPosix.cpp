// POSIX process tree: program -> own process group, under a guard process.
//
//   our process ──lifeline socket──> guard ──parent of──> program (group leader)
//                                                          └─ what it starts
//
// The guard is forked from a threaded process and never calls exec, so it
// may only make async-signal-safe calls. It kills the program's group when
// the program exits or when the lifeline closes (we stopped it, or died).
// Only the guard signals the group: it is the program's parent, so the group
// id cannot be reused by another process before the guard reaps it.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Process.h"

extern char** environ;

namespace tavelune::platform {
namespace {

constexpr char kTerminateRequest = 'T';
constexpr auto kReportLimit = std::chrono::seconds(10);
constexpr auto kKillLimit = std::chrono::seconds(2);

// Sent on the report pipe to the starting process: 'P' with the program's
// pid, or 'E' with the errno of a failed fork or exec.
struct Report {
  char kind;
  int value;
};

void WriteReport(int fd, char kind, int value) noexcept {
  Report report{};
  report.kind = kind;
  report.value = value;
  (void)!write(fd, &report, sizeof report);
}

// Moves a descriptor above the standard ones, close-on-exec.
int Lift(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int lifted = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return lifted;
}

void CloseQuietly(int& fd) noexcept {
  if (fd >= 0) close(fd);
  fd = -1;
}

void CloseRange(int first, int last) noexcept {
  if (first > last) return;
#ifdef SYS_close_range
  if (syscall(SYS_close_range, static_cast<unsigned>(first), static_cast<unsigned>(last), 0u) == 0)
    return;
#endif
  for (int fd = first; fd <= last; ++fd) close(fd);
}

// What the guard needs, prepared before fork so the child allocates nothing.
struct GuardPlan {
  char* const* argv;
  int lifeline;  // guard's end of the lifeline socket
  int report;    // write end of the report pipe
  int output;    // write end of the output pipe
  int devNull;
  int keep[4];  // the four above, ascending
  int fdLimit;
};

void SetDisposition(void (*handler)(int)) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  for (int signal : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE})
    sigaction(signal, &action, nullptr);
}

[[noreturn]] void RunProgram(const GuardPlan& plan, pid_t guard) noexcept {
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (getppid() != guard) _exit(127);
  setpgid(0, 0);
  SetDisposition(SIG_DFL);
  dup2(plan.output, STDOUT_FILENO);
  execve(plan.argv[0], plan.argv, environ);
  WriteReport(plan.report, 'E', errno);
  _exit(127);
}

[[noreturn]] void KillGroupAndExit(pid_t program) noexcept {
  kill(-program, SIGKILL);
  int status = 0;
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

[[noreturn]] void WatchProgram(int lifeline, pid_t program) noexcept {
  int programFd = -1;
#ifdef SYS_pidfd_open
  programFd = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
#endif
  for (;;) {
    pollfd watched[2] = {{lifeline, POLLIN, 0}, {programFd, POLLIN, 0}};
    // Without a pidfd the program's exit is found by polling.
    poll(watched, programFd >= 0 ? 2 : 1, programFd >= 0 ? -1 : 50);
    if (watched[0].revents != 0) {
      char request = 0;
      const ssize_t got = read(lifeline, &request, 1);
      if (got == 1 && request == kTerminateRequest)
        kill(-program, SIGTERM);
      else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
        KillGroupAndExit(program);
    }
    siginfo_t info{};
    if (waitid(P_PID, program, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == program)
      KillGroupAndExit(program);  // what the program started goes with it
  }
}

[[noreturn]] void RunGuard(const GuardPlan& plan) noexcept {
  SetDisposition(SIG_IGN);  // a Ctrl+C meant for us must not leave the tree behind
  struct sigaction childDefault {};
  childDefault.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &childDefault, nullptr);  // we reap the program ourselves
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int next = 3;
  for (int fd : plan.keep) {
    CloseRange(next, fd - 1);
    next = fd + 1;
  }
  CloseRange(next, plan.fdLimit);
  dup2(plan.devNull, STDIN_FILENO);
  dup2(plan.devNull, STDOUT_FILENO);
  dup2(plan.devNull, STDERR_FILENO);

  const pid_t guard = getpid();
  const pid_t program = fork();
  if (program < 0) {
    WriteReport(plan.report, 'E', errno);
    _exit(127);
  }
  if (program == 0) RunProgram(plan, guard);
  setpgid(program, program);  // also here, so the group exists before we may signal it
  WriteReport(plan.report, 'P', program);
  close(plan.report);
  close(plan.output);
  WatchProgram(plan.lifeline, program);
}

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

struct ProcessTree::Impl {
  std::mutex mutex;
  pid_t guard = -1;
  pid_t program = -1;
  int lifeline = -1;
  int output = -1;
  int wake[2] = {-1, -1};
  std::thread drainer;
  std::optional<int> exitCode;  // the guard's, which mirrors the program's

  std::mutex outputMutex;
  std::string captured;

  bool Reap(int flags) {
    if (exitCode) return true;
    int status = 0;
    pid_t reaped;
    do reaped = waitpid(guard, &status, flags);
    while (reaped < 0 && errno == EINTR);
    if (reaped == guard) {
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    if (reaped < 0) {
      exitCode = -1;
      return true;
    }
    return false;
  }

  bool WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!Reap(WNOHANG)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  void Drain() {
    char buffer[4096];
    for (;;) {
      pollfd watched[2] = {{output, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (watched[1].revents != 0) {
        // Stopped: what the program wrote before it ended is still in the
        // pipe, and a reader of its output expects all of it.
        TakeWhatIsLeft(buffer, sizeof buffer);
        return;
      }
      const ssize_t got = read(output, buffer, sizeof buffer);
      if (got == 0) return;
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return;
      }
      Keep(buffer, got);
    }
  }

  void Keep(const char* buffer, ssize_t got) {
    std::lock_guard lock(outputMutex);
    const std::size_t room = kCapturedOutputLimit - captured.size();
    captured.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }

  // Reads what the pipe holds now, without waiting for more: a process the
  // program left behind may keep the pipe open, and write on, so no more
  // than a pipe's worth is taken.
  void TakeWhatIsLeft(char* buffer, std::size_t size) {
    constexpr int kReadsAtMost = 64;
    for (int reads = 0; reads < kReadsAtMost; ++reads) {
      pollfd watched{output, POLLIN, 0};
      if (poll(&watched, 1, 0) <= 0 || (watched.revents & POLLIN) == 0) return;
      const ssize_t got = read(output, buffer, size);
      if (got <= 0) return;
      Keep(buffer, got);
    }
  }
};

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw ProcessError("cannot create a pipe: " + ErrnoText(errno));
  return {Lift(fds[0]), Lift(fds[1])};
}

Pipe MakeLifeline() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw ProcessError("cannot create a socket pair: " + ErrnoText(errno));
  return {Lift(fds[0]), Lift(fds[1])};  // read: the guard's end
}

// Reads the guard's reports until every writer has closed the pipe.
void ReadReports(int fd, pid_t& program, int& startError) {
  const auto deadline = std::chrono::steady_clock::now() + kReportLimit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      startError = ETIMEDOUT;
      return;
    }
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      startError = errno;
      return;
    }
    if (watched.revents == 0) continue;
    Report report{};
    const ssize_t got = read(fd, &report, sizeof report);
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      startError = errno;
      return;
    }
    if (got != sizeof report) continue;
    if (report.kind == 'P') program = report.value;
    if (report.kind == 'E') startError = report.value;
  }
}

}  // namespace

ProcessTree::ProcessTree(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments)
    : impl_(std::make_unique<Impl>()) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Pipe output = MakePipe();
  Pipe report = MakePipe();
  Pipe lifeline = MakeLifeline();
  Pipe wake = MakePipe();
  const int devNull = Lift(open("/dev/null", O_RDWR | O_CLOEXEC));
  GuardPlan plan{argv.data(), lifeline.read, report.write, output.write, devNull, {}, 0};
  int keep[] = {lifeline.read, report.write, output.write, devNull};
  std::sort(std::begin(keep), std::end(keep));
  std::copy(std::begin(keep), std::end(keep), plan.keep);
  const long openMax = sysconf(_SC_OPEN_MAX);
  plan.fdLimit = static_cast<int>(std::clamp(openMax, 64L, 65536L));

  const pid_t guard = devNull < 0 ? -1 : fork();
  if (guard == 0) RunGuard(plan);
  const int forkError = errno;
  int closeNow[] = {output.write, report.write, lifeline.read, devNull};
  for (int& fd : closeNow) CloseQuietly(fd);
  if (guard < 0) {
    for (int fd : {output.read, report.read, lifeline.write, wake.read, wake.write}) close(fd);
    throw ProcessError("cannot start " + program.string() + ": " + ErrnoText(forkError));
  }

  impl_->guard = guard;
  impl_->lifeline = lifeline.write;
  impl_->output = output.read;
  impl_->wake[0] = wake.read;
  impl_->wake[1] = wake.write;
  int startError = 0;
  ReadReports(report.read, impl_->program, startError);
  close(report.read);
  impl_->drainer = std::thread([impl = impl_.get()] { impl->Drain(); });
  if (startError != 0) {
    Stop();
    throw ProcessError("cannot run " + program.string() + ": " + ErrnoText(startError));
  }
}

ProcessTree::~ProcessTree() { Stop(); }

std::string ProcessTree::CapturedOutput() const {
  std::lock_guard lock(impl_->outputMutex);
  return impl_->captured;
}

bool ProcessTree::IsRunning() {
  std::lock_guard lock(impl_->mutex);
  return !impl_->Reap(WNOHANG);
}

std::string ProcessTree::ExitDescription() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->Reap(WNOHANG)) return {};
  const int code = *impl_->exitCode;
  if (code < 0) return "ended in an unknown way";
  if (code >= 128) return "was ended by signal " + std::to_string(code - 128);
  return "exited with status " + std::to_string(code);
}

void ProcessTree::Stop(std::chrono::milliseconds grace) noexcept {
  std::lock_guard lock(impl_->mutex);
  Impl& tree = *impl_;
  if (tree.guard > 0 && !tree.Reap(WNOHANG)) {
    const char request = kTerminateRequest;
    (void)!send(tree.lifeline, &request, 1, MSG_NOSIGNAL);
    if (!tree.WaitForExit(grace)) {
      CloseQuietly(tree.lifeline);  // the guard kills the group at once
      if (!tree.WaitForExit(kKillLimit)) {
        kill(tree.guard, SIGKILL);  // the program goes with it (parent-death signal)
        tree.Reap(0);
      }
    }
  }
  CloseQuietly(tree.lifeline);
  if (tree.drainer.joinable()) {
    (void)!write(tree.wake[1], "x", 1);
    tree.drainer.join();
  }
  CloseQuietly(tree.output);
  CloseQuietly(tree.wake[0]);
  CloseQuietly(tree.wake[1]);
}

long ProcessTree::ProgramPid() const { return impl_->program; }

bool ProcessExists(long pid) noexcept {
  if (pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

long CurrentProcessId() noexcept { return static_cast<long>(getpid()); }

}  // namespace tavelune::platform

#endif  // !_WIN32
