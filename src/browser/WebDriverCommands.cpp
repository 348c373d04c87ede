/*
 * Holds what has to be known about a command before it is sent: its HTTP method, its path and how
 * long its answer may take. SpecOf searches a constant table, and CommandPath fills in the path
 * template of the row it finds. AnswerTimeLimit does not use the table but a switch of its own, so
 * a new command needs both a row and a case. Nothing here changes at run time.
 */
#include "browser/WebDriverCommands.h"

#include <array>
#include <stdexcept>

namespace browser {
namespace {

using namespace std::chrono_literals;

// The method matters as much as the path: Get Window Handle, Switch To Window and Close Window
// share one path and differ only in GET, POST and DELETE. A command without a row still compiles
// and fails only when SpecOf is asked for it. Placeholders must be spelled exactly as CommandPath
// searches for them.
constexpr std::array kCommands{
    CommandSpec{Command::Status, "Status", "GET", "/status"},
    CommandSpec{Command::NewSession, "New Session", "POST", "/session"},
    CommandSpec{Command::DeleteSession, "Delete Session", "DELETE", "/session/{sessionId}"},
    CommandSpec{Command::SetTimeouts, "Set Timeouts", "POST", "/session/{sessionId}/timeouts"},
    CommandSpec{Command::SetWindowRect, "Set Window Rect", "POST",
                "/session/{sessionId}/window/rect"},
    CommandSpec{Command::NavigateTo, "Navigate To", "POST", "/session/{sessionId}/url"},
    CommandSpec{Command::Refresh, "Refresh", "POST", "/session/{sessionId}/refresh"},
    CommandSpec{Command::FindElement, "Find Element", "POST", "/session/{sessionId}/element"},
    CommandSpec{Command::FindElements, "Find Elements", "POST", "/session/{sessionId}/elements"},
    CommandSpec{Command::ElementSendKeys, "Element Send Keys", "POST",
                "/session/{sessionId}/element/{elementId}/value"},
    CommandSpec{Command::ElementClick, "Element Click", "POST",
                "/session/{sessionId}/element/{elementId}/click"},
    CommandSpec{Command::PerformActions, "Perform Actions", "POST", "/session/{sessionId}/actions"},
    CommandSpec{Command::ExecuteScript, "Execute Script", "POST",
                "/session/{sessionId}/execute/sync"},
    CommandSpec{Command::GetElementText, "Get Element Text", "GET",
                "/session/{sessionId}/element/{elementId}/text"},
    CommandSpec{Command::GetElementTagName, "Get Element Tag Name", "GET",
                "/session/{sessionId}/element/{elementId}/name"},
    CommandSpec{Command::GetCurrentUrl, "Get Current URL", "GET", "/session/{sessionId}/url"},
    CommandSpec{Command::GetWindowHandle, "Get Window Handle", "GET",
                "/session/{sessionId}/window"},
    CommandSpec{Command::NewWindow, "New Window", "POST", "/session/{sessionId}/window/new"},
    CommandSpec{Command::SwitchToWindow, "Switch To Window", "POST", "/session/{sessionId}/window"},
    CommandSpec{Command::CloseWindow, "Close Window", "DELETE", "/session/{sessionId}/window"},
    CommandSpec{Command::GetWindowRect, "Get Window Rect", "GET",
                "/session/{sessionId}/window/rect"},
};

// Beyond the waits a command may spend, what a busy machine may add.
constexpr auto kAnswerMargin = 10s;
// Status gets a short fixed limit; the session's waits do not enter into it.
constexpr auto kStatusLimit = 2s;
// ChromeDriver gives Chrome 60 s to start.
constexpr auto kNewSessionLimit = 60s + kAnswerMargin;
constexpr auto kDeleteSessionLimit = 20s;

// Replaces the first occurrence only, and leaves a text without the placeholder as it is, so
// templates such as "/status" pass through unchanged.
void Replace(std::string& text, std::string_view placeholder, std::string_view value) {
  const auto at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

// The reference points into the constant table and stays valid for the whole run.
const CommandSpec& SpecOf(Command command) {
  for (const auto& entry : kCommands)
    if (entry.command == command) return entry;
  // A logic_error rather than an Error, because a missing row is a programming mistake and not
  // something the driver answered.
  throw std::logic_error("command missing from the command table");
}

std::string CommandPath(Command command, std::string_view sessionId, std::string_view elementId) {
  std::string path(SpecOf(command).pathTemplate);
  // With session "s1" and element "e1", Element Click gives "/session/s1/element/e1/click". An id
  // left empty where the template needs one leaves an empty path segment, "/session//url", so the
  // caller must pass the ids its command uses.
  Replace(path, "{sessionId}", sessionId);
  Replace(path, "{elementId}", elementId);
  return path;
}

std::chrono::milliseconds AnswerTimeLimit(Command command, const Waits& waits) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new command.
  switch (command) {
    case Command::Status:
      return kStatusLimit;
    case Command::NewSession:
      return kNewSessionLimit;
    case Command::DeleteSession:
      return kDeleteSessionLimit;
    case Command::SetTimeouts:
    case Command::SetWindowRect:
    case Command::NavigateTo:
    case Command::Refresh:
    case Command::FindElement:
    case Command::FindElements:
    case Command::ElementSendKeys:
    case Command::ElementClick:
    case Command::PerformActions:
    case Command::ExecuteScript:
    case Command::GetElementText:
    case Command::GetElementTagName:
    case Command::GetCurrentUrl:
    case Command::GetWindowHandle:
    case Command::NewWindow:
    case Command::SwitchToWindow:
    case Command::CloseWindow:
    case Command::GetWindowRect:
      // Adds both waits, since one command may spend the page load and then the implicit wait: 5 s
      // implicit and 30 s page load give 5 + 30 + 10 = 45 s.
      return waits.implicitWait + waits.pageLoadTimeout + kAnswerMargin;
  }
  // Reached only by a value that is none of the enumerators.
  return kAnswerMargin;
}

}  // namespace browser
