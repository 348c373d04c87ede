/*
 * Serves the JSON endpoints under /__practice/ through which the site's state, faults and records
 * are read and changed. The GET routes answer with what SiteCore reports. The POST routes that
 * take a body go through Replace, which parses it, hands it to a SiteCore call and turns bad input
 * into a 400.
 */
#include "practice/Routes.h"

namespace practice {

namespace {

using httplib::Request;
using httplib::Response;
using nlohmann::json;

constexpr const char* kJson = "application/json";

void Answer(Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), kJson);
}

// Parse errors are answered without the text near the fault: a state body
// holds passwords.
void Replace(const Request& req, Response& res, const std::function<void(const json&)>& replace) {
  json body;
  try {
    // Parsing has its own try, so that malformed JSON gets only a byte position while rejected
    // content below gets the callback's message.
    body = json::parse(req.body);
  } catch (const json::parse_error& error) {
    return Answer(
        res, {{"error", "body is not valid JSON (byte " + std::to_string(error.byte) + ")"}}, 400);
  }
  try {
    replace(body);
  } catch (const std::invalid_argument& error) {
    return Answer(res, {{"error", error.what()}}, 400);
  }
  // Reached only when the callback returned normally.
  Answer(res, {{"ok", true}});
}

}  // namespace

// The handlers keep a reference to `core`, so it must outlive the server's use of them.
void AddControlRoutes(httplib::Server& server, SiteCore& core) {
  server.Get("/__practice/ledger",
             [&core](const Request&, Response& res) { Answer(res, core.LedgerJson()); });
  server.Get("/__practice/requests",
             [&core](const Request&, Response& res) { Answer(res, core.RequestsJson()); });
  server.Get("/__practice/state",
             [&core](const Request&, Response& res) { Answer(res, core.StateJson()); });
  server.Get("/__practice/faults",
             [&core](const Request&, Response& res) { Answer(res, core.FaultsJson()); });
  server.Post("/__practice/state", [&core](const Request& req, Response& res) {
    Replace(req, res, [&core](const json& body) { core.ReplaceState(body); });
  });
  server.Post("/__practice/faults", [&core](const Request& req, Response& res) {
    Replace(req, res, [&core](const json& body) { core.ReplaceFaults(body); });
  });
  server.Post("/__practice/end_sessions", [&core](const Request& req, Response& res) {
    Replace(req, res, [&core](const json& body) { core.EndSessions(body); });
  });
  // Needs no input, so the request body is ignored.
  server.Post("/__practice/clear", [&core](const Request&, Response& res) {
    core.ClearRecords();
    Answer(res, {{"ok", true}});
  });
}

}  // namespace practice
