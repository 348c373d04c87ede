// Reading what ChromeDriver says, and the W3C error table.
#include <gtest/gtest.h>

#include <set>

#include "browser/DriverMessages.h"
#include "browser/WebDriverErrors.h"

namespace browser {
namespace {

// Feeds fixed strings to the helpers that read ChromeDriver's output and to the W3C error lookup,
// so no driver process is started. Port rows pair a piece of output with the port it should yield.
// The mismatch tests go from a start failure message to the two version numbers and on to the text
// built from them. The table tests look errors up in both directions, by string and by code.
struct PortRow {
  const char* fault;
  std::string output;
  std::optional<int> port;
};

class DriverPortTest : public testing::TestWithParam<PortRow> {};

TEST_P(DriverPortTest, ReadsOnlyTheAnnouncedPort) {
  EXPECT_EQ(ParseDriverPort(GetParam().output), GetParam().port);
}

// The first row holds two ports: the 0 of the starting line is passed over and 40767 of the
// success line is returned. Output that breaks off at "port 407" gives nothing, since more digits
// may still come. 99999 is above 65535, the highest TCP port.
INSTANTIATE_TEST_SUITE_P(
    Rows, DriverPortTest,
    testing::Values(
        PortRow{"RealBanner",
                "Starting ChromeDriver 156.0.8078.149 (9f3b) on port 0\nOnly local connections are "
                "allowed.\nChromeDriver was started successfully on port 40767.\n",
                40767},
        PortRow{"RequestedPortIsNotTheListeningOne", "Starting ChromeDriver 156 on port 0\n",
                std::nullopt},
        PortRow{"LineStillArriving", "ChromeDriver was started successfully on port 407",
                std::nullopt},
        PortRow{"OutOfRange", "ChromeDriver was started successfully on port 99999.\n",
                std::nullopt},
        PortRow{"Nothing", "", std::nullopt}),
    [](const auto& row) { return std::string(row.param.fault); });

// The parser has to find its sentence inside a longer message and stop at the right places: 114
// ends at the semicolon, and 116.0.5845.96 ends before the binary path.
TEST(VersionMismatchTest, ReadsBothVersions) {
  const auto mismatch = ParseVersionMismatch(
      "New Session failed: session not created (session not created: This version of ChromeDriver "
      "only supports Chrome version 114; Current browser version is 116.0.5845.96 with binary path "
      "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe)");
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->supportedChrome, "114");
  EXPECT_EQ(mismatch->currentChrome, "116.0.5845.96");
  const std::string text = VersionMismatchText(*mismatch);
  // Only fragments are compared, so the wording around them may change, but the request to update
  // ChromeDriver and both version numbers must stay.
  EXPECT_NE(text.find("ChromeDriverを"), std::string::npos) << text;
  EXPECT_NE(text.find("更新してください"), std::string::npos) << text;
  EXPECT_NE(text.find("114"), std::string::npos) << text;
  EXPECT_NE(text.find("116.0.5845.96"), std::string::npos) << text;
}

// A message that ends after the supported version is still a mismatch; the unknown browser version
// is then an empty string.
TEST(VersionMismatchTest, CurrentVersionMayBeMissing) {
  const auto mismatch = ParseVersionMismatch(
      "session not created: This version of ChromeDriver only supports Chrome version 120");
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->supportedChrome, "120");
  EXPECT_EQ(mismatch->currentChrome, "");
}

// Other failures also open with "session not created", so those words alone must not count as a
// mismatch.
TEST(VersionMismatchTest, OtherStartFailuresAreNotMismatches) {
  EXPECT_FALSE(
      ParseVersionMismatch("session not created: Chrome failed to start: exited normally."));
  EXPECT_FALSE(ParseVersionMismatch("unknown error: cannot find Chrome binary"));
}

// The W3C WebDriver error strings, each with its code.
const std::vector<W3CError> kW3CErrors = {
    {"element click intercepted", ErrorCode::ElementClickIntercepted},
    {"element not interactable", ErrorCode::ElementNotInteractable},
    {"insecure certificate", ErrorCode::InsecureCertificate},
    {"invalid argument", ErrorCode::InvalidArgument},
    {"invalid cookie domain", ErrorCode::InvalidCookieDomain},
    {"invalid element state", ErrorCode::InvalidElementState},
    {"invalid selector", ErrorCode::InvalidSelector},
    {"invalid session id", ErrorCode::InvalidSessionId},
    {"javascript error", ErrorCode::JavascriptError},
    {"move target out of bounds", ErrorCode::MoveTargetOutOfBounds},
    {"no such alert", ErrorCode::NoSuchAlert},
    {"no such cookie", ErrorCode::NoSuchCookie},
    {"no such element", ErrorCode::NoSuchElement},
    {"no such frame", ErrorCode::NoSuchFrame},
    {"no such window", ErrorCode::NoSuchWindow},
    {"no such shadow root", ErrorCode::NoSuchShadowRoot},
    {"script timeout", ErrorCode::ScriptTimeout},
    {"session not created", ErrorCode::SessionNotCreated},
    {"stale element reference", ErrorCode::StaleElementReference},
    {"detached shadow root", ErrorCode::DetachedShadowRoot},
    {"timeout", ErrorCode::Timeout},
    {"unable to set cookie", ErrorCode::UnableToSetCookie},
    {"unable to capture screen", ErrorCode::UnableToCaptureScreen},
    {"unexpected alert open", ErrorCode::UnexpectedAlertOpen},
    {"unknown command", ErrorCode::UnknownCommand},
    {"unknown error", ErrorCode::UnknownError},
    {"unknown method", ErrorCode::UnknownMethod},
    {"unsupported operation", ErrorCode::UnsupportedOperation},
};

TEST(W3CErrorTableTest, EveryW3CErrorMapsToItsCodeAndBack) {
  for (const auto& row : kW3CErrors) {
    EXPECT_EQ(ErrorCodeFromW3C(row.error), row.code) << row.error;
    EXPECT_EQ(W3CErrorString(row.code), row.error) << row.error;
  }
  // The loop walks the expected list only, so a row that exists just in the table would go
  // unnoticed without comparing sizes.
  EXPECT_EQ(W3CErrorTable().size(), kW3CErrors.size()) << "a row too many in the table";
}

TEST(W3CErrorTableTest, UnknownStringsAndOwnCodes) {
  // Lookup needs the exact string: an added letter, another case or empty input falls back to
  // UnknownError, which is also the code of "unknown error".
  EXPECT_EQ(ErrorCodeFromW3C("no such elements"), ErrorCode::UnknownError);
  EXPECT_EQ(ErrorCodeFromW3C(""), ErrorCode::UnknownError);
  EXPECT_EQ(ErrorCodeFromW3C("No Such Element"), ErrorCode::UnknownError);
  // These codes have no W3C string, so the reverse lookup yields an empty one instead of another
  // error's text.
  for (const auto own :
       {ErrorCode::ConnectionLost, ErrorCode::ProtocolError, ErrorCode::SessionClosed,
        ErrorCode::StartFailed, ErrorCode::DriverVersionMismatch})
    EXPECT_EQ(W3CErrorString(own), "");
}

}  // namespace
}  // namespace browser
