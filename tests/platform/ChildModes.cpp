#include "ChildModes.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/Paths.h"

#ifdef _WIN32
#include <shellapi.h>

#include "platform/WindowsApi.h"
#else
#include <fcntl.h>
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

bool IsHandleOpen(long value) {
#ifdef _WIN32
  DWORD flags = 0;
  return GetHandleInformation(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)), &flags);
#else
  return fcntl(static_cast<int>(value), F_GETFD) != -1;
#endif
}

long StartSleepingGrandchild() {
#ifdef _WIN32
  std::wstring commandLine = L"\"" + SelfPath().wstring() + L"\" --child sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(SelfPath().wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &info))
    return 0;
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
  const std::string part = arguments.size() > 2 ? arguments[2] : "";
  if (part == "print") {
    for (std::size_t i = 3; i < arguments.size(); ++i) std::printf("%s\n", arguments[i].c_str());
    std::fflush(stdout);
    return 0;
  }
  if (part == "handle-state" && arguments.size() > 3) {
    std::printf("%s\n", IsHandleOpen(std::stol(arguments[3])) ? "open" : "closed");
    std::fflush(stdout);
    return 0;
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

long OpenInheritableHandle() {
#ifdef _WIN32
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return static_cast<long>(
      reinterpret_cast<std::intptr_t>(CreateEventW(&inheritable, TRUE, FALSE, nullptr)));
#else
  int fds[2];
  if (pipe(fds) != 0) return -1;  // no close-on-exec: inheritable
  close(fds[1]);
  return fds[0];
#endif
}

void CloseInheritableHandle(long handle) {
#ifdef _WIN32
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)));
#else
  close(static_cast<int>(handle));
#endif
}

}  // namespace platform_test
