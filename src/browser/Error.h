#pragma once
// A failed browser operation. The message names the operation and the cause;
// it never holds a text that was typed into the page.
#include <optional>
#include <stdexcept>
#include <string>

#include "site/Locator.h"

namespace browser {

enum class ErrorCode {
  // W3C WebDriver error codes
  ElementClickIntercepted,
  ElementNotInteractable,
  InsecureCertificate,
  InvalidArgument,
  InvalidCookieDomain,
  InvalidElementState,
  InvalidSelector,
  InvalidSessionId,
  JavascriptError,
  MoveTargetOutOfBounds,
  NoSuchAlert,
  NoSuchCookie,
  NoSuchElement,
  NoSuchFrame,
  NoSuchWindow,
  NoSuchShadowRoot,
  ScriptTimeout,
  SessionNotCreated,
  StaleElementReference,
  DetachedShadowRoot,
  Timeout,
  UnableToSetCookie,
  UnableToCaptureScreen,
  UnexpectedAlertOpen,
  UnknownCommand,
  UnknownError,
  UnknownMethod,
  UnsupportedOperation,
  // Our own
  ConnectionLost,  // no answer: the outcome of the command is unknown
  ProtocolError,   // an answer that is not W3C WebDriver
  SessionClosed,   // the session was closed before the call
  StartFailed,     // ChromeDriver or Chrome could not be started
  DriverVersionMismatch,
};

class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  // A failure about one element of several (an entry of a form).
  Error(ErrorCode code, const std::string& message, site::Locator about)
      : std::runtime_error(message), code_(code), about_(std::move(about)) {}
  ErrorCode code() const noexcept { return code_; }
  const std::optional<site::Locator>& about() const noexcept { return about_; }

 private:
  ErrorCode code_;
  std::optional<site::Locator> about_;
};

// A failure after a click went to the browser: the page may have sent what
// the click submits, so the outcome on the site is unknown.
class ClickSentError : public Error {
 public:
  using Error::Error;
};

}  // namespace browser
