#pragma once
// The parts the platform test program plays when a test starts it as a child:
//   platform_tests --child print <argument>...    prints each argument on a line
//   platform_tests --child ready                  prints "ready", then sleeps
//   platform_tests --child grandchild             starts "--child sleep", prints
//                                                 "grandchild <pid>", then sleeps
//   platform_tests --child sleep                  sleeps for a minute at most
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform_test {

inline constexpr const char* kChildFlag = "--child";

// This test program's own file.
std::filesystem::path SelfPath();

// The program's arguments in UTF-8 (on Windows read as UTF-16, not ANSI).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Runs the part named after kChildFlag; the process's exit status.
int RunChild(const std::vector<std::string>& arguments);

// A pipe whose write end a child could inherit and whose read end it cannot,
// as handle (fd) numbers.
struct InheritablePipe {
  long readEnd = -1;
  long writeEnd = -1;
};
InheritablePipe OpenPipeWithInheritableWriteEnd();
void CloseHandleNumber(long handle);
// Whether some process still holds the pipe's write end.
bool PipeHasWriters(long readEnd);

}  // namespace platform_test
