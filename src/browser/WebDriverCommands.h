#pragma once
// The W3C WebDriver commands this client sends: one table of
// {command, method, path template}, and how long each may take to answer.
#include <chrono>
#include <string>
#include <string_view>

namespace browser {

// The key under which W3C WebDriver gives and takes an element reference.
inline constexpr const char* kElementReferenceKey = "element-6066-11e4-a52e-4f735466cecf";

enum class Command {
  Status,
  NewSession,
  DeleteSession,
  SetTimeouts,
  SetWindowRect,
  NavigateTo,
  Refresh,
  FindElement,
  FindElements,
  ElementSendKeys,
  ElementClick,
  PerformActions,
  ExecuteScript,
  GetElementText,
  GetElementTagName,
  GetCurrentUrl,
  GetWindowHandle,
  NewWindow,
  SwitchToWindow,
  CloseWindow,
  GetWindowRect,
};

struct CommandSpec {
  Command command;
  std::string_view name;    // as the W3C names it, for messages and traces
  std::string_view method;  // "GET", "POST" or "DELETE"
  std::string_view pathTemplate;
};

const CommandSpec& SpecOf(Command command);

// The path with "{sessionId}" and "{elementId}" filled in.
std::string CommandPath(Command command, std::string_view sessionId = {},
                        std::string_view elementId = {});

struct Waits {
  std::chrono::milliseconds implicitWait;
  std::chrono::milliseconds pageLoadTimeout;
};

// How long to wait for the answer to `command`: longer than any wait the
// driver may spend on it (find waits the implicit wait, a command after a
// navigation first waits for the page to load), so a live driver always
// answers first, and a hung one is given up on.
std::chrono::milliseconds AnswerTimeLimit(Command command, const Waits& waits);

}  // namespace browser
