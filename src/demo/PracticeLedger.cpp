#include "PracticeLedger.h"

#include <httplib.h>

namespace demo {

std::optional<std::string> FetchPracticeLedger(int port) {
  httplib::SSLClient client("127.0.0.1", port);
  // The practice site's certificate is made afresh at every start.
  client.enable_server_certificate_verification(false);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  const auto response = client.Get("/__practice/ledger");
  if (!response || response->status != 200) return std::nullopt;
  return response->body;
}

}  // namespace demo
