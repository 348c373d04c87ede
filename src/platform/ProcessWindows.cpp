// Windows process tree: the program and all it starts live in one Job Object
// that kills them when its handle closes, including when our process dies.
#ifdef _WIN32
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/WindowsApi.h"
#include "platform/WindowsJob.h"

namespace tavelune::platform {
namespace {

// How long Stop waits, after the kill, for the job's last process to go.
constexpr auto kJobEmptyLimit = std::chrono::seconds(10);

// Quotes one argument so that the C runtime's parser reads it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument) {
  // An empty argument needs quotes, or it would vanish from the command line. Without a space or
  // quote, backslashes can stay as they are: a\b is returned unchanged.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  for (auto it = argument.begin();; ++it) {
    std::size_t backslashes = 0;
    while (it != argument.end() && *it == L'\\') {
      ++it;
      ++backslashes;
    }
    if (it == argument.end()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    // Backslashes are special only in front of a quote. One backslash before a quote gives 1 * 2 +
    // 1 = 3, which reads back as a backslash and a literal quote; before another character the run
    // is copied as it is.
    quoted.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted.push_back(*it);
  }
  quoted.push_back(L'"');
  return quoted;
}

// Nulls the handle after closing it, so the cleanup paths may overlap and close the same variable
// twice without harm.
void CloseQuietly(HANDLE& handle) noexcept {
  if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

// The child inherits the handles in this list and no other, whatever else of
// ours happens to be inheritable at that moment (another thread's pipe).
class InheritOnly {
 public:
  explicit InheritOnly(std::initializer_list<HANDLE> handles) : handles_(handles) {
    SIZE_T size = 0;
    // This call is expected to fail: with no list given it only reports the size to allocate.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size))
      throw ProcessError("cannot prepare the handle list: " + SystemErrorText(GetLastError()));
    // The attribute list keeps a pointer to the handle array and does not copy it, so handles_
    // must stay alive and unmoved until CreateProcessW has returned.
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      const DWORD error = GetLastError();
      // The destructor does not run when a constructor throws, so the initialized list is torn
      // down here, after the error code has been saved.
      DeleteProcThreadAttributeList(list_);
      throw ProcessError("cannot prepare the handle list: " + SystemErrorText(error));
    }
  }
  ~InheritOnly() { DeleteProcThreadAttributeList(list_); }
  InheritOnly(const InheritOnly&) = delete;
  InheritOnly& operator=(const InheritOnly&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

void KillJobProcessesOnClose(HANDLE job) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
    throw ProcessError("cannot set up the job object: " + SystemErrorText(GetLastError()));
}

// Polls the job's count of active processes. The count is read before the deadline is checked, so
// even a zero limit gets one real answer. False means either that time ran out or that the query
// failed.
bool WaitUntilJobIsEmpty(HANDLE job, std::chrono::milliseconds limit) noexcept {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr))
      return false;
    if (accounting.ActiveProcesses == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The two mutexes have separate jobs: mutex guards the handles, outputMutex only the captured
// text. Stop joins the drainer while holding mutex, so Drain must never take that one or both
// would wait forever.
struct ProcessTree::Impl {
  std::mutex mutex;
  HANDLE job = nullptr;
  HANDLE process = nullptr;
  HANDLE output = nullptr;
  DWORD pid = 0;
  std::thread drainer;

  std::mutex outputMutex;
  std::string captured;

  void Drain() {
    char buffer[4096];
    DWORD got = 0;
    // Ends when every process of the job has gone and the pipe breaks.
    while (ReadFile(output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      std::lock_guard lock(outputMutex);
      // Cannot wrap below zero, because no append goes past the limit. Once the text is full, room
      // is 0 and the loop still reads and drops bytes, so the child does not block on a full pipe.
      const std::size_t room = kCapturedOutputLimit - captured.size();
      captured.append(buffer, std::min<std::size_t>(room, got));
    }
  }
};

ProcessTree::ProcessTree(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments)
    : impl_(std::make_unique<Impl>()) {
  // The destructor does not run if this constructor throws, and Impl does not close its handles
  // itself. Each failure path below therefore has to close what was opened before it.
  Impl& tree = *impl_;
  tree.job = CreateJobObjectW(nullptr, nullptr);
  if (!tree.job)
    throw ProcessError("cannot create a job object: " + SystemErrorText(GetLastError()));
  try {
    KillJobProcessesOnClose(tree.job);
  } catch (...) {
    CloseQuietly(tree.job);
    throw;
  }

  // Handles named in an inherit list must also be inheritable themselves, so the pipe and the null
  // device are both created that way.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&tree.output, &writeEnd, &inheritable, 0)) {
    CloseQuietly(tree.job);
    throw ProcessError("cannot create a pipe: " + SystemErrorText(GetLastError()));
  }
  // Only the write end is meant for the child. The read end stays with us.
  SetHandleInformation(tree.output, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inheritable, OPEN_EXISTING, 0, nullptr);
  const auto closeAll = [&] {
    CloseQuietly(writeEnd);
    CloseQuietly(nul);
    CloseQuietly(tree.output);
    CloseQuietly(tree.job);
  };
  if (nul == INVALID_HANDLE_VALUE) {
    // Saved first, because the closing calls may overwrite the thread's last error.
    const DWORD error = GetLastError();
    closeAll();
    throw ProcessError("cannot open the null device: " + SystemErrorText(error));
  }

  std::optional<InheritOnly> inheritOnly;
  try {
    inheritOnly.emplace(std::initializer_list<HANDLE>{nul, writeEnd});
  } catch (...) {
    closeAll();
    throw;
  }
  STARTUPINFOEXW startup{};
  // The size of the extended structure, which must go together with EXTENDED_STARTUPINFO_PRESENT
  // below for the attribute list to be read.
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nul;
  startup.StartupInfo.hStdOutput = writeEnd;
  // Only standard output is captured. Error output is discarded, and reads from standard input
  // meet the end at once.
  startup.StartupInfo.hStdError = nul;
  startup.lpAttributeList = inheritOnly->list();
  // The program comes first because the child's runtime takes the first item as argv[0]. The
  // string must be a writable buffer, since CreateProcessW may change it in place.
  std::wstring commandLine = QuoteArgument(program.wstring());
  for (const auto& argument : arguments)
    commandLine += L" " + QuoteArgument(WideFromUtf8(argument));

  PROCESS_INFORMATION info{};
  // Suspended until it is in the job, so nothing it starts can escape.
  const BOOL started =
      CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                     nullptr, &startup.StartupInfo, &info);
  const DWORD startError = GetLastError();
  inheritOnly.reset();
  // Our copy of the write end has to go. While it is open the pipe never breaks, Drain never
  // returns and the join in Stop hangs.
  CloseQuietly(writeEnd);
  CloseQuietly(nul);
  if (!started) {
    // writeEnd and nul are already null here, so this closes only the read end and the job.
    closeAll();
    throw ProcessError("cannot run " + PathToUtf8(program) + ": " + SystemErrorText(startError));
  }
  if (!AssignProcessToJobObject(tree.job, info.hProcess)) {
    const DWORD jobError = GetLastError();
    // The process is not in the job, so closing the job would not end it; it would stay suspended
    // for good.
    TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    CloseQuietly(tree.output);
    CloseQuietly(tree.job);
    throw ProcessError("cannot put " + PathToUtf8(program) +
                       " in a job: " + SystemErrorText(jobError));
  }
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  // Holding this handle keeps the exit code readable after the program ends, until Stop closes it.
  tree.process = info.hProcess;
  tree.pid = info.dwProcessId;
  // The thread uses a bare pointer to Impl, which stays valid because Stop joins the thread before
  // impl_ is destroyed.
  tree.drainer = std::thread([impl = impl_.get()] { impl->Drain(); });
}

ProcessTree::~ProcessTree() { Stop(); }

std::string ProcessTree::CapturedOutput() const {
  std::lock_guard lock(impl_->outputMutex);
  return impl_->captured;
}

bool ProcessTree::IsRunning() {
  std::lock_guard lock(impl_->mutex);
  // A zero time-out makes this a test without waiting. After Stop the handle is null and the
  // answer is false.
  return impl_->process && WaitForSingleObject(impl_->process, 0) == WAIT_TIMEOUT;
}

std::string ProcessTree::ExitDescription() {
  std::lock_guard lock(impl_->mutex);
  DWORD code = 0;
  // Empty while the program runs, and again after Stop has closed the handle, so the status has to
  // be read before stopping.
  if (!impl_->process || !GetExitCodeProcess(impl_->process, &code) || code == STILL_ACTIVE)
    return {};
  return "exited with status " + std::to_string(code);
}

// Kills first, then waits, joins and closes. A grace below kJobEmptyLimit is raised to it for the
// job wait: 3 s becomes 10 s, 15 s stays 15 s. A second call finds null handles and no thread to
// join, so it does nothing.
void ProcessTree::Stop(std::chrono::milliseconds grace) noexcept {
  std::lock_guard lock(impl_->mutex);
  Impl& tree = *impl_;
  // A console program without a console has no polite way to be asked to end.
  if (tree.job) {
    TerminateJobObject(tree.job, 1);
    // Only once every process of the job has gone are the files they held
    // (Chrome's profile) free to be removed.
    WaitUntilJobIsEmpty(tree.job, std::max<std::chrono::milliseconds>(grace, kJobEmptyLimit));
  }
  if (tree.process) WaitForSingleObject(tree.process, static_cast<DWORD>(grace.count()));
  // Must come before output is closed, since Drain reads from that handle. The read ends once the
  // last holder of the write end has gone.
  if (tree.drainer.joinable()) tree.drainer.join();
  CloseQuietly(tree.output);
  CloseQuietly(tree.process);
  CloseQuietly(tree.job);
}

// Needs no lock: pid is set in the constructor and not changed by Stop.
long ProcessTree::ProgramPid() const { return static_cast<long>(impl_->pid); }

bool ProcessExists(long pid) noexcept {
  if (pid <= 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Access denied means that there is a process with this id which we may not open, so it counts
  // as existing.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  // A process can still be opened after it has ended while someone holds a handle to it, so
  // opening it is not proof enough.
  const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return alive;
}

long CurrentProcessId() noexcept { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace tavelune::platform

#endif  // _WIN32
