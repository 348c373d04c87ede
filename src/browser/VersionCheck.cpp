/*
 * Compares the major versions of Chrome and ChromeDriver before a session is opened, and words any
 * mismatch for the user. ChromeDriverVersionProblem finds both programs, reads their versions from
 * the file or from the output of --version, and hands them to VersionProblemText. An empty result
 * means there is nothing to report, which includes cases where a version could not be learned.
 */
#include "browser/VersionCheck.h"

#include <chrono>
#include <thread>

#include "browser/ProgramLocations.h"
#include "platform/FileVersion.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
namespace platform = tavelune::platform;
using namespace std::chrono_literals;

// The wait blocks the calling thread, and applies to each program asked in turn.
constexpr auto kVersionAnswerLimit = 10s;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "131.0.6778.85" gives "131"; without a dot, find returns npos and the whole text is kept.
std::string Major(const std::string& version) { return version.substr(0, version.find('.')); }

// What `program --version` prints, once it has ended or the limit has passed.
std::optional<std::string> VersionAnswer(const fs::path& program) {
  try {
    platform::ProcessTree tree(program, {"--version"});
    const auto deadline = std::chrono::steady_clock::now() + kVersionAnswerLimit;
    while (tree.IsRunning() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    // Reached both when the program has ended and when the limit has passed; whatever output was
    // captured is parsed either way.
    tree.Stop();
    return ParseProgramVersion(tree.CapturedOutput());
  } catch (const std::exception&) {
    // A program that cannot be started counts the same as one that prints no version.
    return std::nullopt;
  }
}

std::optional<std::string> ChromeVersion(const fs::path& chrome) {
  // The version stored in the file comes first, because reading it does not start Chrome.
  if (auto fromFile = platform::FileVersionResource(chrome)) return fromFile;
  if (!platform::BrowserAnswersVersionOption()) return std::nullopt;
  return VersionAnswer(chrome);
}

}  // namespace

// Returns the first run of exactly four dot-separated numbers, so surrounding words do not matter:
// "ChromeDriver 131.0.6778.85 (x)" gives "131.0.6778.85".
std::optional<std::string> ParseProgramVersion(std::string_view text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    if (!IsDigit(text[start]) ||
        (start > 0 && (IsDigit(text[start - 1]) || text[start - 1] == '.')))
      continue;
    std::size_t end = start;
    int parts = 0;
    for (;;) {
      const std::size_t partStart = end;
      while (end < text.size() && IsDigit(text[end])) ++end;
      // No digit where a part should begin, as after the last dot of "1.2.", ends the run with the
      // parts counted so far.
      if (end == partStart) break;
      ++parts;
      if (parts == 4 || end >= text.size() || text[end] != '.') break;
      ++end;
    }
    // A dot counts as a further part only with a digit behind it, so a version that ends a
    // sentence, "1.2.3.4.", is still read.
    const bool moreParts =
        end < text.size() && text[end] == '.' && end + 1 < text.size() && IsDigit(text[end + 1]);
    if (parts == 4 && !moreParts && (end >= text.size() || !IsDigit(text[end])))
      return std::string(text.substr(start, end - start));
  }
  return std::nullopt;
}

std::optional<std::string> VersionProblemText(const std::optional<std::string>& chrome,
                                              const std::optional<std::string>& driver) {
  const std::string driverFile = platform::ExecutableFileName("chromedriver");
  if (!chrome) {
    // With Chrome's version unknown there is nothing to compare the driver's with, so no problem
    // is claimed.
    if (driver) return std::nullopt;
    return "NG:ChromeDriverが見つかりません（Chrome バージョン不明、ChromeDriver "
           "なし）。Chromeと同じバージョンの" +
           driverFile + "をプログラムと同じフォルダーに置いてください";
  }
  if (!driver)
    return "NG:ChromeDriverが見つかりません（Chrome " + *chrome + "、ChromeDriver なし）。Chrome " +
           Major(*chrome) + "用の" + driverFile + "をプログラムと同じフォルダーに置いてください";
  if (Major(*chrome) == Major(*driver)) return std::nullopt;
  return "NG:ChromeとChromeDriverのバージョンが合いません（Chrome " + *chrome + "、ChromeDriver " +
         *driver + "）。Chrome " + Major(*chrome) + "用の" + driverFile +
         "をプログラムと同じフォルダーに置き換えてください";
}

std::optional<std::string> ChromeDriverVersionProblem(const SessionSettings& settings) {
  std::optional<std::string> chrome;
  try {
    // Chrome not found and Chrome without a readable version both leave `chrome` empty.
    if (const auto found = FindChrome(settings)) chrome = ChromeVersion(*found);
  } catch (const Error&) {
    // A configured Chrome that is missing: opening a session reports it.
  }
  std::optional<std::string> driver;
  bool driverFound = false;
  try {
    const fs::path found = FindChromeDriver(settings);
    // Set before the driver is asked, because an empty `driver` alone cannot tell a missing file
    // from a silent one, and VersionProblemText would call both missing.
    driverFound = true;
    driver = VersionAnswer(found);
  } catch (const Error&) {
  }
  // A driver that is there but does not say its version is left to the session's start.
  if (driverFound && !driver) return std::nullopt;
  return VersionProblemText(chrome, driver);
}

}  // namespace browser
