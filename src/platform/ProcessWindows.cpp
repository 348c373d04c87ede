// Windows process tree: the program and all it starts live in one Job Object
// that kills them when its handle closes, including when our process dies.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Paths.h"
#include "platform/Process.h"

namespace tavelune::platform {
namespace {

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text ? text : "error " + std::to_string(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

// Quotes one argument so that the C runtime's parser reads it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument) {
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
    quoted.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted.push_back(*it);
  }
  quoted.push_back(L'"');
  return quoted;
}

void CloseQuietly(HANDLE& handle) noexcept {
  if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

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
      const std::size_t room = kCapturedOutputLimit - captured.size();
      captured.append(buffer, std::min<std::size_t>(room, got));
    }
  }
};

ProcessTree::ProcessTree(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments)
    : impl_(std::make_unique<Impl>()) {
  Impl& tree = *impl_;
  tree.job = CreateJobObjectW(nullptr, nullptr);
  if (!tree.job) throw ProcessError("cannot create a job object: " + SystemMessage(GetLastError()));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(tree.job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&tree.output, &writeEnd, &inheritable, 0)) {
    CloseQuietly(tree.job);
    throw ProcessError("cannot create a pipe: " + SystemMessage(GetLastError()));
  }
  SetHandleInformation(tree.output, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inheritable, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = writeEnd;
  startup.hStdError = nul;
  std::wstring commandLine = QuoteArgument(program.wstring());
  for (const auto& argument : arguments) commandLine += L" " + QuoteArgument(Widen(argument));

  PROCESS_INFORMATION info{};
  // Suspended until it is in the job, so nothing it starts can escape.
  const BOOL started =
      CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  const DWORD startError = GetLastError();
  CloseQuietly(writeEnd);
  CloseQuietly(nul);
  if (!started) {
    CloseQuietly(tree.output);
    CloseQuietly(tree.job);
    throw ProcessError("cannot run " + PathToUtf8(program) + ": " + SystemMessage(startError));
  }
  if (!AssignProcessToJobObject(tree.job, info.hProcess)) {
    const DWORD jobError = GetLastError();
    TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    CloseQuietly(tree.output);
    CloseQuietly(tree.job);
    throw ProcessError("cannot put " + PathToUtf8(program) +
                       " in a job: " + SystemMessage(jobError));
  }
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  tree.process = info.hProcess;
  tree.pid = info.dwProcessId;
  tree.drainer = std::thread([impl = impl_.get()] { impl->Drain(); });
}

ProcessTree::~ProcessTree() { Stop(); }

std::string ProcessTree::CapturedOutput() const {
  std::lock_guard lock(impl_->outputMutex);
  return impl_->captured;
}

bool ProcessTree::IsRunning() {
  std::lock_guard lock(impl_->mutex);
  return impl_->process && WaitForSingleObject(impl_->process, 0) == WAIT_TIMEOUT;
}

std::string ProcessTree::ExitDescription() {
  std::lock_guard lock(impl_->mutex);
  DWORD code = 0;
  if (!impl_->process || !GetExitCodeProcess(impl_->process, &code) || code == STILL_ACTIVE)
    return {};
  return "exited with status " + std::to_string(code);
}

void ProcessTree::Stop(std::chrono::milliseconds grace) noexcept {
  std::lock_guard lock(impl_->mutex);
  Impl& tree = *impl_;
  // A console program without a console has no polite way to be asked to end.
  if (tree.job) TerminateJobObject(tree.job, 1);
  if (tree.process) WaitForSingleObject(tree.process, static_cast<DWORD>(grace.count()));
  if (tree.drainer.joinable()) tree.drainer.join();
  CloseQuietly(tree.output);
  CloseQuietly(tree.process);
  CloseQuietly(tree.job);
}

long ProcessTree::ProgramPid() const { return static_cast<long>(impl_->pid); }

bool ProcessExists(long pid) noexcept {
  if (pid <= 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return alive;
}

long CurrentProcessId() noexcept { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace tavelune::platform

#endif  // _WIN32
