#pragma once
// A W3C WebDriver client over one persistent HTTP/1.1 connection to a local
// ChromeDriver. It sends each command once: a command whose answer is lost
// is reported, never sent again, because whether it took effect is unknown.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "browser/Error.h"
#include "browser/WebDriverCommands.h"

namespace httplib {
class Client;
}

namespace browser {

// Receives one line a request: method, path and command name, never a body.
using RequestTrace = std::function<void(const std::string& line)>;

struct CommandTarget {
  std::string_view sessionId;
  std::string_view elementId;
};

class WebDriverClient {
 public:
  static constexpr std::string_view kHost = "127.0.0.1";

  explicit WebDriverClient(int port);
  ~WebDriverClient();
  WebDriverClient(const WebDriverClient&) = delete;
  WebDriverClient& operator=(const WebDriverClient&) = delete;

  // Sends `command` and returns the "value" of its answer. A POST without
  // parameters sends {}. Throws Error: the W3C code of an error answer;
  // ConnectionLost when no answer came within `answerLimit` or the driver is
  // gone; ProtocolError for an answer that is not W3C WebDriver JSON.
  // No error text holds the parameters or, for Element Send Keys, the
  // driver's own message.
  nlohmann::json Execute(Command command, const CommandTarget& target,
                         const nlohmann::json& parameters, std::chrono::milliseconds answerLimit);

  void SetTrace(RequestTrace trace) { trace_ = std::move(trace); }

 private:
  std::unique_ptr<httplib::Client> http_;
  RequestTrace trace_;
};

}  // namespace browser
