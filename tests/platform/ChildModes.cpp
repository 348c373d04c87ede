/*
 * Carries out what a child copy of the test program does, and gives tests the pipe calls to see
 * what such a child holds. RunChild picks the part from the argument list that Utf8Arguments
 * builds; the parts that stay alive print their line first and then sleep, so a parent can wait
 * for that line. Pipe ends travel as plain numbers, which the caller must close with
 * CloseHandleNumber.
 */
#include "ChildModes.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/Paths.h"

#ifdef _WIN32
#include "platform/WindowsApi.h"
// After windows.h, whose types it needs.
#include <shellapi.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace platform_test {
namespace platform = tavelune::platform;

std::filesystem::path SelfPath() {
  return platform::ProgramDirectory() / platform::ExecutableFileName("platform_tests");
}

namespace {

int Sleep() {
  std::this_thread::sleep_for(std::chrono::minutes(1));
  return 0;
}

long StartSleepingGrandchild() {
#ifdef _WIN32
  // The path is quoted because it may contain spaces. CreateProcessW may write into the command
  // line, so it has to be a mutable buffer.
  std::wstring commandLine = L"\"" + SelfPath().wstring() + L"\" --child sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(SelfPath().wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &info))
    return 0;
  // Closing these handles does not end the process; its id is all the caller needs.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<long>(info.dwProcessId);
#else
  const std::string self = SelfPath().string();
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(kChildFlag),
                  const_cast<char*>("sleep"), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : 0;
#endif
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  // The argument array is one allocation that LocalFree releases, so each text is converted before
  // that.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(platform::Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}

int RunChild(const std::vector<std::string>& arguments) {
  // Index 0 is the program and 1 the flag; with no part named, the empty string falls through to
  // exit status 2.
  const std::string part = arguments.size() > 2 ? arguments[2] : "";
  if (part == "print") {
    for (std::size_t i = 3; i < arguments.size(); ++i) std::printf("%s\n", arguments[i].c_str());
    std::fflush(stdout);
    return 0;
  }
  if (part == "ready") {
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush the parent would not see the line until
    // the sleep ends.
    std::fflush(stdout);
    return Sleep();
  }
  if (part == "grandchild") {
    std::printf("grandchild %ld\n", StartSleepingGrandchild());
    std::fflush(stdout);
    return Sleep();
  }
  if (part == "sleep") return Sleep();
  std::fprintf(stderr, "unknown child part\n");
  return 2;
}

InheritablePipe OpenPipeWithInheritableWriteEnd() {
#ifdef _WIN32
  // TRUE makes both ends inheritable; the read end loses that again below.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return {};
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  return {static_cast<long>(reinterpret_cast<std::intptr_t>(readEnd)),
          static_cast<long>(reinterpret_cast<std::intptr_t>(writeEnd))};
#else
  int fds[2];
  if (pipe(fds) != 0) return {};
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the write end stays inheritable
  return {fds[0], fds[1]};
#endif
}

void CloseHandleNumber(long handle) {
#ifdef _WIN32
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)));
#else
  close(static_cast<int>(handle));
#endif
}

bool PipeHasWriters(long readEnd) {
#ifdef _WIN32
  DWORD available = 0;
  // Fails with ERROR_BROKEN_PIPE once every write end is closed.
  return PeekNamedPipe(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(readEnd)), nullptr, 0,
                       nullptr, &available, nullptr) != 0;
#else
  pollfd watched{static_cast<int>(readEnd), POLLIN, 0};
  // A zero timeout only looks: 0 means nothing to read and no hang-up. Unread data also wakes
  // poll, so POLLHUP decides.
  return poll(&watched, 1, 0) == 0 || (watched.revents & POLLHUP) == 0;
#endif
}

}  // namespace platform_test
