// Opening a session: finding ChromeDriver, failing fast with a plain reason,
// and what New Session and the set-up commands ask of ChromeDriver. The
// driver here is this test program acting as one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "browser/ChromeSession.h"
#include "test_support.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;
using test::ScopedEnvironment;
using testing::HasSubstr;

// Gives back the Error thrown by the open as a copy, so callers can read its code and text after
// the handler has ended. ADD_FAILURE is used because FAIL cannot be used in a function that
// returns a value; the UnknownError returned after it then also fails the callers' checks on the
// code. An exception of another type is not caught here.
Error OpenFailure(const SessionSettings& settings) {
  try {
    OpenChromeSession(settings);
  } catch (const Error& error) {
    return error;
  }
  ADD_FAILURE() << "the session opened";
  return Error(ErrorCode::UnknownError, "");
}

// A folder of the test's own in the private temporary folder.
fs::path ScratchFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / name;
  // The same name is used again by later opens, and the fake driver appends to its record, so
  // lines from an earlier test would otherwise be read as part of this one.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Expects one JSON object per line, the form the fake driver writes. A record that was never
// created gives an empty list; a line that is not JSON makes parse throw and fails the test.
std::vector<Json> ReadRecord(const fs::path& record) {
  std::vector<Json> requests;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) requests.push_back(Json::parse(line));
  return requests;
}

TEST(SessionOpenTest, ChromeDriverThatIsNotThereIsStartFailed) {
  const fs::path folder = ScratchFolder("no-driver");
  const fs::path notExecutable = folder / "chromedriver";
  // The stream is a temporary, so the file is written and closed before chmod and before the open
  // looks at it.
  std::ofstream(notExecutable) << "#!/bin/sh\n";
  // Mode 0600 leaves no execute bit at all, so even root, who needs at least one, cannot run the
  // file.
  chmod(notExecutable.c_str(), 0600);

  SessionSettings settings;
  // Three ways for a path to be useless: nothing there, a file that may not be run, and a folder.
  // Each has to be refused with its own path in the message.
  for (const std::string& path : std::vector<std::string>{
           "/nonexistent/chromedriver", notExecutable.string(), folder.string()}) {
    settings.chromedriverPath = path;
    const Error error = OpenFailure(settings);
    EXPECT_EQ(error.code(), ErrorCode::StartFailed) << path;
    EXPECT_THAT(error.what(), HasSubstr(path));
  }
  // Nothing beside this program and nothing on PATH.
  ScopedEnvironment emptyPath("PATH", folder.string());
  // With no path set, the driver has to be searched for. The folder on PATH still holds the 0600
  // chromedriver from above, so the "not found" message also shows that a file without execute
  // permission is passed over.
  settings.chromedriverPath.clear();
  const Error error = OpenFailure(settings);
  EXPECT_EQ(error.code(), ErrorCode::StartFailed);
  EXPECT_THAT(error.what(), HasSubstr("ChromeDriverが見つかりません"));
}

TEST(SessionOpenTest, ChromeDriverThatEndsAtOnceIsStartFailedAtOnce) {
  // An empty fakeMode leaves the variable alone, since the two system programs take no notice of
  // it.
  struct Row {
    std::string driver;
    std::string fakeMode;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"/bin/true", "", "status 0"},
      {"/bin/false", "", "status 1"},
      {test::TestProgram().string(), "exit-after-port", "status 0"},  // after announcing its port
  };
  for (const auto& row : rows) {
    // Optional, so that only a row with a mode sets the variable; it goes at the end of the round
    // and restores the environment for the next row. emplace builds it in place, as a temporary's
    // destructor would undo the setting at once.
    std::optional<ScopedEnvironment> mode;
    if (!row.fakeMode.empty()) mode.emplace(test::kFakeDriverMode, row.fakeMode);
    SessionSettings settings;
    settings.chromedriverPath = row.driver;
    const auto start = std::chrono::steady_clock::now();
    const Error error = OpenFailure(settings);
    // The bound shows that the end of the process itself is noticed, rather than a wait for a port
    // or an answer that can no longer come.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << row.driver;
    EXPECT_EQ(error.code(), ErrorCode::StartFailed) << row.driver;
    EXPECT_THAT(error.what(), HasSubstr("終了しました")) << row.driver;
    EXPECT_THAT(error.what(), HasSubstr(row.reason)) << row.driver;
  }
  // Looks through the whole temporary folder, so a profile left by any of the three failed opens
  // shows here.
  EXPECT_THAT(test::ProfileFolders(), testing::IsEmpty());
}

// The fake driver announces its port normally and refuses only New Session, with a message naming
// both versions. Both must reach the user next to the advice, under a code of its own instead of
// StartFailed.
TEST(SessionOpenTest, VersionMismatchTellsTheUserToUpdateChromeDriver) {
  ScopedEnvironment mode(test::kFakeDriverMode, "version-mismatch");
  SessionSettings settings;
  settings.chromedriverPath = test::TestProgram().string();
  const Error error = OpenFailure(settings);
  EXPECT_EQ(error.code(), ErrorCode::DriverVersionMismatch);
  EXPECT_THAT(error.what(), HasSubstr("Chrome 114"));
  EXPECT_THAT(error.what(), HasSubstr("156.0.8078.149"));
  EXPECT_THAT(error.what(), HasSubstr("ChromeDriverをChromeと同じバージョンに更新してください"));
  EXPECT_THAT(test::ProfileFolders(), testing::IsEmpty());
  EXPECT_THAT(test::WaitForNoBrowserProcesses(5s), testing::IsEmpty());
}

class RecordedOpenTest : public testing::Test {
 protected:
  // Opens and closes a session against the recording fake driver and
  // returns what it was sent.
  std::vector<Json> OpenAndClose(const SessionSettings& settings) {
    const fs::path record = ScratchFolder("record") / "requests.jsonl";
    // Both variables must be set before Open, because the driver process takes its environment
    // when it is started.
    ScopedEnvironment mode(test::kFakeDriverMode, "record");
    ScopedEnvironment recordPath(test::kFakeDriverRecord, record.string());
    auto session = ChromeSession::Open(settings);
    // Kept in the fixture because the tests compare it with the --user-data-dir argument after the
    // session is gone.
    profile_ = session->profileFolder();
    EXPECT_TRUE(fs::is_directory(profile_));
    // Must come before the record is read: closing sends the Delete Session that the tests expect
    // as the last request.
    session->Close();
    EXPECT_FALSE(fs::exists(profile_)) << "the profile folder outlived the session";
    return ReadRecord(record);
  }

  // Width and height differ, so that one sent for the other shows.
  static SessionSettings FakeDriverSettings() {
    SessionSettings settings;
    settings.chromedriverPath = test::TestProgram().string();
    settings.windowWidth = 1080;
    settings.windowHeight = 960;
    // Goes out as 30000, since timeouts are sent in milliseconds. The page load time is left at
    // its default, which the defaults test expects as 60000.
    settings.implicitWait = 30s;
    return settings;
  }

  fs::path profile_;
};

// What the session sends after its set-up and before Delete Session: the
// look at paced actions, on pages of its own only.
std::vector<Json> SelfCheckRequests(const std::vector<Json>& requests) {
  // Three set-up requests and Delete Session make four; with fewer, begin() + 3 would pass end() -
  // 1. Six requests give those at index 2 + 1 and 4, and exactly four give an empty list.
  if (requests.size() < 4) return {};
  return std::vector<Json>(requests.begin() + 3, requests.end() - 1);
}

TEST_F(RecordedOpenTest, ProductDefaultsAskForExactlyTheWindowPositionAndAFreshProfile) {
  const auto requests = OpenAndClose(FakeDriverSettings());
  // Guards the fixed indexes below. Only a lower bound is possible, as the requests of the look at
  // paced actions lie between the set-up and the delete.
  ASSERT_GE(requests.size(), 4u);

  EXPECT_EQ(requests[0]["path"], "/session");
  // The record holds the body as a string inside its own JSON, so it needs a second parse.
  const Json newSession = Json::parse(requests[0]["body"].get<std::string>());
  const Json& always = newSession.at("capabilities").at("alwaysMatch");
  const Json& chrome = always.at("goog:chromeOptions");
  // Compares the whole array, order included, so an argument added to the defaults fails here.
  EXPECT_EQ(chrome.at("args"),
            (Json{"--window-position=-2400,-2400", "--user-data-dir=" + profile_.string()}));
  EXPECT_EQ(profile_.parent_path(), fs::temp_directory_path());
  EXPECT_THAT(profile_.filename().string(), testing::StartsWith(ChromeSession::kProfilePrefix));
  EXPECT_EQ(chrome.at("prefs"), (Json{{"credentials_enable_service", false},
                                      {"profile.password_manager_enabled", false}}));
  EXPECT_FALSE(always.contains("acceptInsecureCerts"));
  // Naming a binary is optional, but one that is named has to exist on this machine.
  if (chrome.contains("binary")) {
    EXPECT_TRUE(fs::exists(chrome.at("binary").get<std::string>()));
  }

  EXPECT_EQ(requests[1]["path"], "/session/fake-session/window/rect");
  EXPECT_EQ(Json::parse(requests[1]["body"].get<std::string>()),
            (Json{{"width", 1080}, {"height", 960}}));
  EXPECT_EQ(requests[2]["path"], "/session/fake-session/timeouts");
  EXPECT_EQ(Json::parse(requests[2]["body"].get<std::string>()),
            (Json{{"implicit", 30000}, {"pageLoad", 60000}}));
  EXPECT_EQ(requests.back()["method"], "DELETE");
  EXPECT_EQ(requests.back()["path"], "/session/fake-session");
}

TEST_F(RecordedOpenTest, TheLookAtPacedActionsGoesToNoSiteAndEndsOnABlankPage) {
  const auto looked = SelfCheckRequests(OpenAndClose(FakeDriverSettings()));
  std::vector<std::string> visited;
  for (const Json& request : looked)
    if (request["path"] == "/session/fake-session/url")
      visited.push_back(
          Json::parse(request["body"].get<std::string>()).at("url").get<std::string>());
  // Stops the test before visited[0] and looked.back() are used on empty lists.
  ASSERT_EQ(visited.size(), 2u);
  EXPECT_THAT(visited[0], testing::StartsWith("data:text/html"));
  EXPECT_EQ(visited[1], "about:blank");
  // Not only the last visit but the last request of the look: nothing is done on the blank page
  // before the session is deleted.
  EXPECT_EQ(looked.back()["path"], "/session/fake-session/url");
}

TEST_F(RecordedOpenTest, TestSettingsReachChromeAsGiven) {
  SessionSettings settings = FakeDriverSettings();
  settings.chromeArguments = {"--headless=new", "--no-sandbox"};
  settings.acceptInsecureCerts = true;
  // Not a whole number of seconds, so rounding to seconds on the way would show: 1500 is expected,
  // not 1000 or 2000.
  settings.implicitWait = 1500ms;
  // The fake driver never starts Chrome, so any file that exists will do.
  settings.chromeBinary = "/bin/true";
  const auto requests = OpenAndClose(settings);
  ASSERT_GE(requests.size(), 4u);
  const Json always =
      Json::parse(requests[0]["body"].get<std::string>()).at("capabilities").at("alwaysMatch");
  // Given arguments take the place of the default window position, while the profile folder is
  // still added at the end.
  EXPECT_EQ(always.at("goog:chromeOptions").at("args"),
            (Json{"--headless=new", "--no-sandbox", "--user-data-dir=" + profile_.string()}));
  EXPECT_EQ(always.at("goog:chromeOptions").at("binary"), "/bin/true");
  EXPECT_EQ(always.at("acceptInsecureCerts"), true);
  EXPECT_EQ(Json::parse(requests[2]["body"].get<std::string>()).at("implicit"), 1500);
}

TEST_F(RecordedOpenTest, ChromeDriverIsFoundOnPath) {
  const fs::path folder = ScratchFolder("path-driver");
  // The search goes by the name chromedriver, so the link lends that name to the test program,
  // which then acts as the driver through the mode set in OpenAndClose.
  fs::create_symlink(test::TestProgram(), folder / "chromedriver");
  ScopedEnvironment path("PATH", folder.string());
  EXPECT_EQ(OpenAndClose(SessionSettings{}).back()["method"], "DELETE");
}

TEST(SessionOpenTest, MissingChromeBinaryIsStartFailed) {
  SessionSettings settings;
  settings.chromedriverPath = test::TestProgram().string();
  // The driver path is a real program, which leaves the Chrome path as the thing to complain
  // about.
  settings.chromeBinary = "/nonexistent/chrome";
  const Error error = OpenFailure(settings);
  EXPECT_EQ(error.code(), ErrorCode::StartFailed);
  EXPECT_THAT(error.what(), HasSubstr("/nonexistent/chrome"));
}

}  // namespace
}  // namespace browser
