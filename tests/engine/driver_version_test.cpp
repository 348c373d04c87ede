// Chrome's and ChromeDriver's versions, compared before any order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "browser/VersionCheck.h"
#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"
#include "platform/Paths.h"
#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

namespace {

struct ParseCase {
  const char* answer;
  const char* version;  // nullptr: none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failure would print the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.answer; }

class ProgramVersion : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ProgramVersion, IsTheFirstFourPartNumber) {
  const auto parsed = browser::ParseProgramVersion(GetParam().answer);
  if (GetParam().version) {
    EXPECT_EQ(parsed, std::optional<std::string>(GetParam().version));
  } else {
    // The message is evaluated only when the expectation fails, and then parsed does hold a value
    // to dereference.
    EXPECT_EQ(parsed, std::nullopt) << *parsed;
  }
}

// A number counts only with exactly four parts. The warning's 1.2.3 is passed over for the version
// behind it, and 1.2.3.4.5 gives nothing instead of its first four parts.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProgramVersion,
    ::testing::Values(
        ParseCase{"ChromeDriver 156.0.8078.149 (9f3bdf990179fe1c-refs/branch-heads/8078@{#2633})\n",
                  "156.0.8078.149"},
        ParseCase{"Chromium 156.0.8078.149 built on Debian GNU/Linux 12 (bookworm)\n",
                  "156.0.8078.149"},
        ParseCase{"Google Chrome 120.0.6099.109 \n", "120.0.6099.109"},
        ParseCase{"warning: 1.2.3 ignored; ChromeDriver 119.0.6045.105", "119.0.6045.105"},
        ParseCase{"version 1.2.3.4.5", nullptr}, ParseCase{"ChromeDriver 120.0", nullptr},
        ParseCase{"", nullptr}));

// Only the first part is compared: 120 equals 120, so 109 against 71 at the end is no problem.
// With Chrome's version unknown there is nothing to compare, and no text comes back.
TEST(VersionProblem, AgreeingMajorVersionsSayNothing) {
  EXPECT_EQ(browser::VersionProblemText("120.0.6099.109", "120.0.6099.71"), std::nullopt);
  EXPECT_EQ(browser::VersionProblemText(std::nullopt, "120.0.6099.71"), std::nullopt);
}

TEST(VersionProblem, AMismatchNamesBothVersionsAndWhatToDo) {
  const auto line = browser::VersionProblemText("121.0.6167.85", "120.0.6099.109");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->rfind("NG:", 0), 0u);
  EXPECT_NE(line->find("Chrome 121.0.6167.85"), std::string::npos) << *line;
  EXPECT_NE(line->find("ChromeDriver 120.0.6099.109"), std::string::npos) << *line;
  // The driver to fetch follows Chrome's major version, 121, and not that of the driver in place.
  // The file name depends on the platform.
  EXPECT_NE(line->find("Chrome 121用の" + tavelune::platform::ExecutableFileName("chromedriver")),
            std::string::npos)
      << *line;
  EXPECT_EQ(line->find('\n'), std::string::npos);
}

// An absent driver version is a problem in itself, unlike an absent Chrome version, which yields
// no text.
TEST(VersionProblem, AMissingDriverIsNamedWithChromesVersion) {
  const auto line = browser::VersionProblemText("121.0.6167.85", std::nullopt);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->rfind("NG:ChromeDriverが見つかりません", 0), 0u) << *line;
  EXPECT_NE(line->find("Chrome 121.0.6167.85"), std::string::npos) << *line;
  EXPECT_NE(line->find("Chrome 121用の"), std::string::npos) << *line;
}

#ifndef _WIN32
// The programs are asked for their versions as they are installed.
class FakePrograms : public ::testing::Test {
 protected:
  // Writes a shell script that prints the answer, and returns its path. The answer stands in
  // single quotes, so it must not contain one. The stream is a temporary and closes at the end of
  // its statement, before the script is made executable and run.
  std::string Script(const std::string& name, const std::string& answer) {
    const auto path = work_.Path() / name;
    std::ofstream(path) << "#!/bin/sh\necho '" << answer << "'\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
  testing_support::TempWorkDir work_;
};

TEST_F(FakePrograms, AMismatchIsFoundByRunningBoth) {
  browser::SessionSettings settings;
  settings.chromeBinary = Script("chrome", "Google Chrome 121.0.6167.85 ");
  settings.chromedriverPath = Script("chromedriver", "ChromeDriver 120.0.6099.109 (abc)");
  const auto line = browser::ChromeDriverVersionProblem(settings);
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("Chrome 121.0.6167.85、ChromeDriver 120.0.6099.109"), std::string::npos)
      << *line;

  // 121.0.6167.184 differs from Chrome's 121.0.6167.85 only in the last part, so the pair agrees.
  settings.chromedriverPath = Script("chromedriver121", "ChromeDriver 121.0.6167.184 (abc)");
  EXPECT_EQ(browser::ChromeDriverVersionProblem(settings), std::nullopt);
}

TEST_F(FakePrograms, TheWindowsCheckWritesItsLineStampedLikeEveryOther) {
  // The engine's settings outlive this test, so they are kept here and put back below.
  const auto kept = tavelune::EngineSessionSettings();
  browser::SessionSettings settings = kept;
  settings.chromeBinary = Script("chrome", "Google Chrome 121.0.6167.85 ");
  settings.chromedriverPath = Script("chromedriver", "ChromeDriver 120.0.6099.109 (abc)");
  tavelune::SetEngineSessionSettings(settings);
  testing_support::LogCapture log;
  Smbc_ChkDriverVersion();
  // Put back before the first ASSERT, which would return early and leave the fake programs to
  // later tests.
  tavelune::SetEngineSessionSettings(kept);
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(testing_support::LogCapture::IsStamped(lines[0])) << lines[0];
  // Messages gives the text without the stamp that Lines keeps, so the prefix can be tested at
  // position 0.
  EXPECT_EQ(log.Messages()[0].rfind("NG:", 0), 0u) << lines[0];
}
#endif

}  // namespace
