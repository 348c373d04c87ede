/*
 * Carries one command to ChromeDriver over HTTP and turns the outcome into either the answer's
 * JSON "value" or a thrown Error. Execute takes the method and path from the command table, sends,
 * then sorts the outcome in a fixed order: no answer, a body without a "value", a W3C error
 * object, a wrong status, success. The requests share one HTTP client, so the time limits are set
 * on it anew before each request.
 */
#include "browser/WebDriverClient.h"

#include <httplib.h>

#include "browser/WebDriverErrors.h"

namespace browser {
namespace {

using Json = nlohmann::json;

constexpr auto kConnectLimit = std::chrono::seconds(2);
constexpr std::size_t kDriverMessageLimit = 300;

// The driver's message without its indented lines (session info), on one
// line and shortened.
std::string DriverMessageText(std::string_view message) {
  // "no such element\n  (Session info: x)\nmore" becomes "no such element; more": the indented
  // line is dropped and the others are joined.
  std::string text;
  while (!message.empty()) {
    const auto end = message.find('\n');
    const std::string_view line = message.substr(0, end);
    // Without a further newline `end` is npos: `line` took all the rest, and the empty view ends
    // the loop.
    message = end == message.npos ? std::string_view() : message.substr(end + 1);
    if (line.empty() || line.front() == ' ' || line.front() == '\t') continue;
    if (!text.empty()) text += "; ";
    text += line;
  }
  if (text.size() > kDriverMessageLimit) text.resize(kDriverMessageLimit);
  return text;
}

// The typed text may be in the driver's own message about it.
bool CarriesTypedText(Command command) { return command == Command::ElementSendKeys; }

Error AnswerError(const CommandSpec& entry, const Json& value) {
  // Execute has already checked that "error" is a string; without that check at() or get() would
  // throw a JSON exception instead of an Error.
  const std::string w3c = value.at("error").get<std::string>();
  std::string message = std::string(entry.name) + " failed: " + w3c;
  if (!CarriesTypedText(entry.command) && value.contains("message") &&
      value.at("message").is_string()) {
    const std::string detail = DriverMessageText(value.at("message").get<std::string>());
    // A detail equal to the error string would only say the same thing twice.
    if (!detail.empty() && detail != w3c) message += " (" + detail + ")";
  }
  return Error(ErrorCodeFromW3C(w3c), message);
}

Error LostAnswer(const CommandSpec& entry, httplib::Error error) {
  // Both cases carry ConnectionLost and differ in text: after a failed connect the command cannot
  // have run, after a lost answer it may have.
  if (error == httplib::Error::Connection)
    return Error(ErrorCode::ConnectionLost,
                 std::string(entry.name) + ": ChromeDriver cannot be reached; it has ended");
  return Error(ErrorCode::ConnectionLost,
               std::string(entry.name) + ": no answer from ChromeDriver (" +
                   httplib::to_string(error) + "); whether the command took effect is unknown");
}

std::string RequestBody(const CommandSpec& entry, const Json& parameters) {
  if (parameters.is_null() || parameters.empty())
    return "{}";  // ChromeDriver refuses an empty body
  try {
    // dump() throws on a string that is not UTF-8. This happens while Post's arguments are built,
    // so nothing has been sent yet.
    return parameters.dump();
  } catch (const Json::exception&) {
    throw Error(ErrorCode::InvalidArgument,
                std::string(entry.name) + ": the text is not valid UTF-8");
  }
}

}  // namespace

WebDriverClient::WebDriverClient(int port)
    : http_(std::make_unique<httplib::Client>(std::string(kHost), port)) {
  http_->set_keep_alive(true);
  // Without it a request written in two parts waits for the delayed ACK.
  http_->set_tcp_nodelay(true);
  http_->set_connection_timeout(kConnectLimit);
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
WebDriverClient::~WebDriverClient() = default;

Json WebDriverClient::Execute(Command command, const CommandTarget& target, const Json& parameters,
                              std::chrono::milliseconds answerLimit) {
  const CommandSpec& entry = SpecOf(command);
  const std::string path = CommandPath(command, target.sessionId, target.elementId);
  // Traced before sending, so a command whose answer is lost still shows up.
  if (trace_) trace_(std::string(entry.method) + " " + path + " (" + std::string(entry.name) + ")");

  http_->set_read_timeout(answerLimit);
  http_->set_write_timeout(answerLimit);
  const auto send = [&] {
    if (entry.method == "POST")
      return http_->Post(path, RequestBody(entry, parameters), "application/json; charset=utf-8");
    if (entry.method == "DELETE") return http_->Delete(path);
    return http_->Get(path);
  };
  const httplib::Result result = send();
  if (!result) throw LostAnswer(entry, result.error());

  // With exceptions off, a malformed body gives a discarded value, which the next check turns into
  // ProtocolError.
  const Json answer = Json::parse(result->body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object() || !answer.contains("value"))
    throw Error(ErrorCode::ProtocolError,
                std::string(entry.name) + ": the answer is not W3C WebDriver JSON (HTTP status " +
                    std::to_string(result->status) + ")");
  const Json& value = answer.at("value");
  const bool hasError =
      value.is_object() && value.contains("error") && value.at("error").is_string();
  // Comes before the status check, so that an error answer keeps its W3C code instead of ending as
  // a bare HTTP status.
  if (hasError) throw AnswerError(entry, value);
  if (result->status != 200)
    throw Error(ErrorCode::ProtocolError, std::string(entry.name) + ": HTTP status " +
                                              std::to_string(result->status) + " without an error");
  return value;
}

}  // namespace browser
