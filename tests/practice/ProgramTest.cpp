// The program tavelune-practice-site: its one line on stdout, and no secret
// in anything it prints, whatever it is sent.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "SiteFixture.h"
#include "support/AccountFile.h"

namespace practice_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The limit for runs that are expected to end by themselves.
constexpr auto kExitWait = std::chrono::seconds(10);

// In the order branch, account, login password, trading password; the tests pick them by index.
// Each text is distinctive, so finding one in the output can only mean that it leaked.
const char* const kSecrets[] = {"branch-secret-1", "account-secret-2", "login-secret-3",
                                "trade-secret-4"};

// Gives an empty string when the file cannot be opened, so the output can be polled before the
// program has written anything.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the real executable as a child process, with its two output streams sent to files in a
// temporary folder that the tests read back.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("practice-program-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path File(const char* name) const { return folder_ / name; }

  fs::path WriteState(const std::string& text) const {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a child can open it.
    std::ofstream(File("state.json"), std::ios::binary) << text;
    return File("state.json");
  }

  std::unique_ptr<ChildProcess> Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {PRACTICE_SITE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    // Every run of a test uses the same two files, so read the output of one run before starting
    // the next.
    return std::make_unique<ChildProcess>(argv, File("out.txt").string(), File("err.txt").string());
  }

  // The port of the one line the program prints when ready, or 0.
  int WaitForListening(ChildProcess& program) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::smatch match;
    // The newline is part of the pattern, so a line that is still being written cannot give a
    // shortened port, such as 80 for 8080.
    const std::regex line(R"(listening on https://127\.0\.0\.1:(\d+)\n)");
    // Also ends when the program exits, so a failed start is reported at once instead of after the
    // full wait.
    while (std::chrono::steady_clock::now() < deadline && program.Running()) {
      const std::string out = Output();
      if (std::regex_search(out, match, line)) return std::stoi(match[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }

  std::string Output() const { return ReadFile(File("out.txt")); }
  std::string Errors() const { return ReadFile(File("err.txt")); }

  fs::path folder_;
};

TEST_F(Program, PrintsOneLineAndNoSecretWhateverItIsSent) {
  json state = practice::DefaultState();
  state["accounts"][0] = {{"branch", kSecrets[0]},
                          {"account", kSecrets[1]},
                          {"login_password", kSecrets[2]},
                          {"trading_password", kSecrets[3]}};
  // Port 0 lets the system choose a free port; the program's line on stdout is the way to learn
  // which one.
  auto program = Run({"--port", "0", "--state", WriteState(state.dump()).string()});
  const int port = WaitForListening(*program);
  ASSERT_GT(port, 0) << Errors();

  PracticeClient client(port);
  // A wrong password is answered with a page, the right one with a redirect. The second login also
  // gives the client the session for the orders below.
  EXPECT_EQ(client.Login(kSecrets[0], kSecrets[1], "wrong")->status, 200);
  EXPECT_EQ(client.Login(kSecrets[0], kSecrets[1], kSecrets[2])->status, 303);
  // The login password is sent as the trading password and must not book an order; the next post,
  // with the right one, does. That is why the ledger holds exactly one entry.
  client.Post("/Order/sell/submit/", With(SellForm(), field::kTradingPassword, kSecrets[2]));
  client.Post("/Order/sell/submit/", With(SellForm(), field::kTradingPassword, kSecrets[3]));
  // Broken JSON and then a member of the wrong type, both with a secret inside: an error message
  // that quotes its input would reveal it.
  client.PostJson("/__practice/state",
                  std::string(R"({"accounts": [{"branch": ")") + kSecrets[0] + "\" oops");
  client.PostJson("/__practice/state",
                  json{{"accounts", {{{"branch", kSecrets[0]}, {"account", 5}}}}}.dump());
  client.Get("/no/such/page");
  const auto ledger = client.Get("/__practice/ledger");
  ASSERT_TRUE(ledger);
  EXPECT_EQ(json::parse(ledger->body).size(), 1u);

  // Stopped before the files are read, so whatever is printed on the way out is checked as well.
  EXPECT_EQ(program->Stop(SIGTERM), 0);
  EXPECT_EQ(Output(), "listening on https://127.0.0.1:" + std::to_string(port) + "\n");
  EXPECT_EQ(Errors(), "");
  for (const char* secret : kSecrets) {
    EXPECT_FALSE(Contains(Output(), secret));
    EXPECT_FALSE(Contains(Errors(), secret));
  }
}

// The rehearsal's smbc_info.json comes from the state the site would serve.
TEST_F(Program, PrintsTheAccountFileOfTheStatesFirstAccount) {
  auto program = Run({"--print-account-file"});
  ASSERT_EQ(program->Wait(kExitWait), 0) << Errors();
  const practice::PracticeAccount fallback = practice::DefaultAccount();
  EXPECT_EQ(json::parse(Output()),
            testing_support::AccountMembers(fallback.branch, fallback.account,
                                            fallback.login_password, fallback.trading_password));

  json state = practice::DefaultState();
  state["accounts"][0] = {{"branch", kSecrets[0]},
                          {"account", kSecrets[1]},
                          {"login_password", kSecrets[2]},
                          {"trading_password", kSecrets[3]}};
  // The first run has already exited, so this one can use the same output files.
  program = Run({"--state", WriteState(state.dump()).string(), "--print-account-file"});
  ASSERT_EQ(program->Wait(kExitWait), 0) << Errors();
  EXPECT_EQ(json::parse(Output()),
            testing_support::AccountMembers(kSecrets[0], kSecrets[1], kSecrets[2], kSecrets[3]));
}

TEST_F(Program, StopsOnInterrupt) {
  auto program = Run({"--port", "0"});
  // Waits until the site is up, so the interrupt meets a running server and not one that is still
  // starting.
  ASSERT_GT(WaitForListening(*program), 0) << Errors();
  EXPECT_EQ(program->Stop(SIGINT), 0);
}

TEST_F(Program, BrokenStateFileIsReportedWithoutQuotingIt) {
  const fs::path file =
      WriteState(std::string(R"({"accounts": [{"login_password": ")") + kSecrets[2] + "\" x");
  auto program = Run({"--port", "0", "--state", file.string()});
  // A state file that cannot be used ends the program with 1; wrong arguments end it with 2.
  EXPECT_EQ(program->Wait(kExitWait), 1);
  EXPECT_EQ(Output(), "");
  EXPECT_TRUE(Contains(Errors(), "not valid JSON")) << Errors();
  EXPECT_FALSE(Contains(Errors(), kSecrets[2])) << Errors();
}

TEST_F(Program, MalformedStateIsReportedByMemberNotValue) {
  const fs::path file =
      WriteState(json{{"accounts", {{{"branch", kSecrets[0]}, {"account", 7}}}}}.dump());
  auto program = Run({"--port", "0", "--state", file.string()});
  EXPECT_EQ(program->Wait(kExitWait), 1);
  EXPECT_TRUE(Contains(Errors(), "accounts[0].account")) << Errors();
  EXPECT_FALSE(Contains(Errors(), kSecrets[0])) << Errors();
}

TEST_F(Program, PortInUseIsAnError) {
  // Holds the port in the test's own process until the test ends, so the child finds it taken.
  practice::Site holder;
  holder.Start();
  auto program = Run({"--port", std::to_string(holder.Port())});
  EXPECT_EQ(program->Wait(kExitWait), 1);
  EXPECT_TRUE(Contains(Errors(), "cannot listen")) << Errors();
  EXPECT_EQ(Output(), "");
}

TEST_F(Program, UnknownArgumentsAreRefused) {
  // An unknown option, a missing value, a value that is no number and one above 65535, the highest
  // port.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--verbose"},
                                               {"--port"},
                                               {"--port", "http"},
                                               {"--port", "70000"}}) {
    auto program = Run(args);
    EXPECT_EQ(program->Wait(kExitWait), 2);
    EXPECT_TRUE(Contains(Errors(), "usage:"));
  }
}

}  // namespace
}  // namespace practice_test
