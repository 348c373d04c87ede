// The process tree with small shell programs: whatever the program starts
// ends with it, its output never blocks it, and Stop always ends it.
#ifdef __linux__
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/Process.h"
#include "test_support.h"

namespace tavelune::platform {
namespace {

using namespace std::chrono_literals;

// The condition is tested before the deadline, so it runs at least once even with a zero limit. It
// may run many times.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The pid the shell program prints on its first line.
long PrintedPid(ProcessTree& tree) {
  long pid = 0;
  // Waiting for the newline avoids reading half a number; stol then stops there, so "4242\n" gives
  // 4242. After 5 s without a line the pid stays 0, which the callers assert against.
  WaitUntil(
      [&] {
        const std::string output = tree.CapturedOutput();
        if (output.find('\n') == std::string::npos) return false;
        pid = std::stol(output);
        return true;
      },
      5s);
  return pid;
}

ProcessTree Shell(const std::string& script) { return ProcessTree("/bin/sh", {"-c", script}); }

TEST(ProcessTreeTest, StopEndsWhatTheProgramStarted) {
  // The shell's wait keeps it running, so Stop meets a live program with a live child.
  ProcessTree tree = Shell("sleep 300 & echo $!; wait");
  const long grandchild = PrintedPid(tree);
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(browser::test::IsLive(grandchild));
  tree.Stop();
  EXPECT_FALSE(tree.IsRunning());
  EXPECT_TRUE(WaitUntil([&] { return !browser::test::IsLive(grandchild); }, 500ms));
}

TEST(ProcessTreeTest, WhatTheProgramLeftBehindEndsWhenItExits) {
  // Without a wait the shell exits by itself, and the sleep must end although nobody calls Stop.
  ProcessTree tree = Shell("sleep 300 & echo $!");
  const long grandchild = PrintedPid(tree);
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(WaitUntil([&] { return !tree.IsRunning(); }, 5s));
  EXPECT_TRUE(WaitUntil([&] { return !browser::test::IsLive(grandchild); }, 500ms));
  EXPECT_EQ(tree.ExitDescription(), "exited with status 0");
}

TEST(ProcessTreeTest, OutputIsDrainedAndOnlyItsBeginningKept) {
  // More than a Linux pipe holds by default, so the writer would block if nobody read. Status 3
  // shows that the script reached its end.
  ProcessTree tree = Shell("head -c 200000 /dev/zero | tr '\\0' x; exit 3");
  EXPECT_TRUE(WaitUntil([&] { return !tree.IsRunning(); }, 5s))
      << "the program blocked on its output";
  EXPECT_EQ(tree.CapturedOutput(), std::string(ProcessTree::kCapturedOutputLimit, 'x'));
  EXPECT_EQ(tree.ExitDescription(), "exited with status 3");
}

TEST(ProcessTreeTest, ProgramThatIgnoresTerminationIsKilledAfterTheGrace) {
  // The pid is printed after the trap is set, so once it has been read, TERM is surely ignored and
  // only a kill can end the loop.
  ProcessTree tree = Shell("trap '' TERM; echo $$; while :; do sleep 1; done");
  ASSERT_GT(PrintedPid(tree), 0);
  const auto start = std::chrono::steady_clock::now();
  tree.Stop(200ms);
  EXPECT_FALSE(tree.IsRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// A failed start must surface from the constructor, with both the program's path and the system's
// reason in the text.
TEST(ProcessTreeTest, ProgramThatCannotRunIsAnError) {
  try {
    ProcessTree tree("/nonexistent/program", {});
    FAIL() << "it started";
  } catch (const ProcessError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("/nonexistent/program"));
    EXPECT_THAT(error.what(), testing::HasSubstr("No such file"));
  }
}

}  // namespace
}  // namespace tavelune::platform
#endif  // __linux__
