// No Chrome, ChromeDriver or profile folder outlives its session: after
// normal closes, after Chrome or ChromeDriver is killed mid-session, and
// after the program that owns the session is killed.
#ifdef __linux__
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "browser/ChromeSession.h"
#include "platform/TempDir.h"
#include "test_support.h"

// POSIX leaves this declaration to the program; posix_spawn gets it below to hand on our
// environment.
extern char** environ;

namespace browser {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::IsEmpty;

constexpr auto kTreeEndLimit = 10s;

// rfind with position 0 compares only at the start of the name, so this is a prefix test and not a
// search.
bool HasProcessNamed(const std::string& prefix) {
  for (const auto& process : test::OurBrowserProcesses())
    if (process.name.rfind(prefix, 0) == 0) return true;
  return false;
}

// Chrome's browser process: the child of ChromeDriver.
long ChromeOf(const ChromeSession& session) {
  // Only a direct child of this session's driver counts, so processes that Chrome itself starts
  // are passed over, as are those of another session. The result is 0 when there is none.
  for (const auto& process : test::OurBrowserProcesses())
    if (process.name != "chromedriver" && test::ParentOf(process.pid) == session.driverPid())
      return process.pid;
  return 0;
}

// The processes get time to end, but the folders are looked at once, straight afterwards: a
// profile must be gone by the time its processes are.
void ExpectNothingLeft() {
  const auto left = test::WaitForNoBrowserProcesses(kTreeEndLimit);
  EXPECT_THAT(left, IsEmpty()) << test::Describe(left);
  EXPECT_THAT(test::ProfileFolders(), IsEmpty());
}

class ProcessOwnershipTest : public testing::Test {
 protected:
  void SetUp() override { pages_.Page("/", "<!doctype html><p name='here'>here</p>"); }
  std::unique_ptr<ChromeSession> Open() {
    auto session = ChromeSession::Open(test::ChromiumSettings());
    session->Navigate(pages_.Url("/"));
    return session;
  }
  test::PageServer pages_;
};

TEST_F(ProcessOwnershipTest, ManySessionsLeaveNothingAndOutliveTheThreadThatOpenedThem) {
  for (int round = 0; round < 2; ++round) {
    auto session = Open();
    EXPECT_TRUE(HasProcessNamed("chromedriver"));
    EXPECT_NE(ChromeOf(*session), 0) << "the process scan sees no Chrome";
    session->Close();
    session->Close();  // a second close does nothing
    EXPECT_THROW(session->Text(ByName("here")), Error);
  }
  // Each job runs on a thread of its own; its session outlives that thread.
  std::unique_ptr<ChromeSession> first;
  // The join ends the opening thread before the session is used. On Linux a parent-death signal
  // follows the thread that started the child, not the whole process, so a driver bound that way
  // would die here; the pause lets that show.
  std::thread([&] { first = Open(); }).join();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(first->Text(ByName("here")), "here");
  // A session replaced by a new one: closing the old leaves the new working.
  auto second = Open();
  first.reset();
  EXPECT_EQ(second->Text(ByName("here")), "here");
  second.reset();
  ExpectNothingLeft();
}

TEST_F(ProcessOwnershipTest, ChromeKilledMidSessionFailsTheNextCommandAndCloseCleansUp) {
  auto session = Open();
  const long chrome = ChromeOf(*session);
  ASSERT_NE(chrome, 0);
  // ChromeDriver stays alive, so the next command still reaches a driver, but one without a
  // browser. It must fail within the limit below instead of hanging.
  kill(static_cast<pid_t>(chrome), SIGKILL);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(session->Navigate(pages_.Url("/")), Error);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
  session->Close();
  ExpectNothingLeft();
}

TEST_F(ProcessOwnershipTest, ChromeDriverKilledMidSessionTakesChromeWithItAndCloseCleansUp) {
  auto session = Open();
  ASSERT_NE(ChromeOf(*session), 0);
  // The session object is still open here, so its Close cannot be what ends Chrome.
  kill(static_cast<pid_t>(session->driverPid()), SIGKILL);
  // Chrome goes with its driver before anyone closes the session.
  const auto left = test::WaitForNoBrowserProcesses(kTreeEndLimit);
  EXPECT_THAT(left, IsEmpty()) << test::Describe(left);
  try {
    session->Navigate(pages_.Url("/"));
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::ConnectionLost);
  }
  session->Close();
  ExpectNothingLeft();
}

// Starts this test program as one that opens a session and waits.
pid_t StartSessionHolder(int& output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // main looks at this variable before it sets up any test, so the child holds a session instead
  // of running the suite again. It must be set before the spawn, which passes on environ as it
  // stands then.
  test::ScopedEnvironment mode(test::kHoldSessionMode, "1");
  // argv points into this string, so it has to live until the spawn has returned.
  const std::string program = test::TestProgram().string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // While we held a write end ourselves, the reader would never see the end of the output, and a
  // child that died early would cost the full limit.
  close(fds[1]);
  output = fds[0];
  return pid;
}

// Returns what has come, without the newline, at a line end, end of output, read error or
// deadline. Polling in steps of 100 ms keeps a silent child from blocking past the limit.
std::string ReadLine(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 100) <= 0) continue;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line.push_back(c);
  }
  return line;
}

TEST(ProgramKilledTest, NoBrowserOutlivesAKilledOwnerAndItsProfileIsSweptLater) {
  int output = -1;
  const pid_t holder = StartSessionHolder(output);
  ASSERT_GT(holder, 0);
  const std::string said = ReadLine(output, 60s);
  close(output);
  // FAIL leaves the test at once, so the holder is killed and reaped first.
  if (said != "ready") {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    FAIL() << "the holder said: " << said;
  }
  EXPECT_TRUE(HasProcessNamed("chromedriver"));
  // SIGKILL lets no destructor run in the holder, so its browser must end without its help and its
  // profile folder stays behind.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);

  const auto left = test::WaitForNoBrowserProcesses(kTreeEndLimit);
  EXPECT_THAT(left, IsEmpty()) << test::Describe(left);
  ASSERT_EQ(test::ProfileFolders().size(), 1u)
      << "the killed owner's profile should still be there";

  // This folder has the same prefix but an owner that still runs. The sweep must tell them apart:
  // it removes one folder, the dead holder's, and leaves this one.
  tavelune::platform::TempDir live(ChromeSession::kProfilePrefix);
  EXPECT_EQ(tavelune::platform::SweepStaleTempDirs(ChromeSession::kProfilePrefix), 1);
  EXPECT_THAT(test::ProfileFolders(), testing::ElementsAre(live.path()));
}

}  // namespace
}  // namespace browser
#endif  // __linux__
