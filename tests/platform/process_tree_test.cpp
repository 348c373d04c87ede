// The process tree as the browser session relies on it: what the child gets,
// and that nothing of the tree is left once Stop returns.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "ChildModes.h"
#include "engine/text/Utf8.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace platform = tavelune::platform;
using namespace std::chrono_literals;

// The child's output once it holds `lines` line feeds, waiting at most 20 s.
std::string OutputLines(platform::ProcessTree& tree, std::size_t lines) {
  // On a timeout the partial output is returned rather than an error, so the caller's own
  // assertion fails and shows it.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  for (;;) {
    const std::string output = tree.CapturedOutput();
    // Only finished lines count: "grandchild 12" without its line feed counts 0, so a pid cut in
    // half is not taken for the whole.
    const auto count = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
    if (count >= lines || std::chrono::steady_clock::now() > deadline) return output;
    std::this_thread::sleep_for(10ms);
  }
}

// Windows writes "\r\n" for "\n" on a text stream; dropping the '\r' lets one expected text serve
// every platform.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(ProcessTree, TheChildInheritsNoHandleOfOursButItsStandardOnes) {
  // Another thread's pipe, inheritable at the moment the child starts: a child
  // holding it would keep that pipe open after its owner closed it.
  const auto pipe = platform_test::OpenPipeWithInheritableWriteEnd();
  ASSERT_GE(pipe.writeEnd, 0);
  platform::ProcessTree tree(platform_test::SelfPath(), {platform_test::kChildFlag, "ready"});
  // The line proves the child is up, and it sleeps afterwards, so an inherited write end would
  // still be open at the check below.
  ASSERT_EQ(WithoutCarriageReturns(OutputLines(tree, 1)), "ready\n");
  // Our own write end must go first, or it would itself count as a writer.
  platform_test::CloseHandleNumber(pipe.writeEnd);
  EXPECT_FALSE(platform_test::PipeHasWriters(pipe.readEnd));
  platform_test::CloseHandleNumber(pipe.readEnd);
}

TEST(ProcessTree, StopReturnsOnlyAfterEveryProcessOfTheTreeHasEnded) {
#ifndef _WIN32
  GTEST_SKIP() << "POSIX: the guard's group kill; a killed grandchild stays a zombie of init "
                  "for a moment, which the browser tests' own checks allow for";
#else
  platform::ProcessTree tree(platform_test::SelfPath(), {platform_test::kChildFlag, "grandchild"});
  const std::string output = OutputLines(tree, 1);
  long grandchild = 0;
  ASSERT_EQ(std::sscanf(output.c_str(), "grandchild %ld", &grandchild), 1) << output;
  // The child prints 0 when it could not start the grandchild.
  ASSERT_GT(grandchild, 0);
  // Without this, a grandchild that had already gone would let the check after Stop pass for
  // nothing. It sleeps for a minute, so its end soon after is Stop's doing.
  ASSERT_TRUE(platform::ProcessExists(grandchild));
  tree.Stop();
  EXPECT_FALSE(platform::ProcessExists(grandchild));
  EXPECT_FALSE(platform::ProcessExists(tree.ProgramPid()));
#endif
}

TEST(ProcessTree, RunsAProgramInAJapaneseFolderWithJapaneseArguments) {
  platform::TempDir folder("tavelune-platform-test-");
  const fs::path japanese = folder.path() / platform::PathFromUtf8("注文 テスト");
  fs::create_directories(japanese);
  const fs::path copy = japanese / platform::PathFromUtf8(platform::ExecutableFileName("子"));
  fs::copy_file(platform_test::SelfPath(), copy);
  // Each argument strains the quoting of a Windows command line: a space with Japanese text, an
  // inner quote, a trailing backslash that could escape a closing quote, and an empty one that
  // could vanish.
  const std::vector<std::string> arguments = {"証券コード 7203", "a\"b", "ends\\", ""};
  std::vector<std::string> command = {platform_test::kChildFlag, "print"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  {
    // The block destroys the tree before the folder is removed, as Windows will not delete the
    // file of a running program.
    platform::ProcessTree tree(copy, command);
    const std::string output = WithoutCarriageReturns(OutputLines(tree, arguments.size()));
    // Four arguments give four line feeds; the last one stands alone for the empty argument.
    EXPECT_EQ(output, "証券コード 7203\na\"b\nends\\\n\n");
  }
  EXPECT_TRUE(folder.Remove());
}

TEST(ProcessTree, AProgramThatIsMissingIsReportedInUtf8) {
  platform::TempDir folder("tavelune-platform-test-");
  const fs::path missing = folder.path() / platform::PathFromUtf8("ない.exe");
  try {
    platform::ProcessTree tree(missing, {});
    // Reached only when the constructor did not throw.
    FAIL() << "a missing program started";
  } catch (const platform::ProcessError& error) {
    const std::string text = error.what();
    EXPECT_TRUE(tavelune::IsValidUtf8(text)) << text;
    EXPECT_NE(text.find("ない.exe"), std::string::npos) << text;
  }
}

TEST(TempDir, HoldsAndRemovesFilesWithJapaneseNames) {
  platform::TempDir folder("tavelune-プロファイル-");
  const fs::path file = folder.path() / platform::PathFromUtf8("設定.json");
  // The temporary stream closes at the end of this statement, so no open handle of ours stands in
  // the way of Remove.
  std::ofstream(file) << "{}";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_NE(platform::PathToUtf8(folder.path()).find("tavelune-プロファイル-"), std::string::npos);
  EXPECT_TRUE(folder.Remove());
  EXPECT_FALSE(fs::exists(folder.path()));
}

}  // namespace
