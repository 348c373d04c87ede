/*
 * Runs the HTTPS server around a SiteCore, which holds the state, the faults and the records.
 * Start makes a certificate, sets up the handlers, binds, and hands the server to a listener
 * thread; Stop ends that thread and drops the server. The core outlives each server, so a stopped
 * site can start again with its records intact. The remaining methods pass straight through to the
 * core, whether or not the server is running.
 */
#include "practice/PracticeSite.h"

#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "platform/ListenSocket.h"
#include "practice/Certificate.h"
#include "practice/PageWeight.h"
#include "practice/Paths.h"
#include "practice/Routes.h"
#include "practice/SiteCore.h"

namespace practice {

namespace {

// Chrome keeps several connections open; each holds a worker while alive.
constexpr std::size_t kWorkerThreads = 16;
// Short, so that Stop does not wait long for idle browser connections.
constexpr time_t kKeepAliveSeconds = 2;
constexpr auto kStartTimeout = std::chrono::seconds(5);

}  // namespace

struct Site::Impl {
  explicit Impl(SiteState state) : core(std::move(state)) {}

  // Order matters: members are destroyed in reverse, so the server goes before the identity and
  // the core that it was built on and its handlers refer to.
  SiteCore core;
  TlsIdentity identity;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread listener;
  int port = 0;
};

Site::Site(nlohmann::json state) : impl_(std::make_unique<Impl>(ParseState(state))) {}

Site::~Site() { Stop(); }

void Site::Start(int port) {
  // A held server means started, even before the listener is serving; Stop clears it.
  if (impl_->server) throw std::runtime_error("practice site: already started");
  impl_->identity = MakeSelfSignedIdentity();
  auto server = std::make_unique<httplib::SSLServer>(impl_->identity.certificate.get(),
                                                     impl_->identity.key.get());
  if (!server->is_valid()) throw std::runtime_error("practice site: TLS set-up failed");

  // The server takes ownership of the pool returned here.
  server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  server->set_keep_alive_timeout(kKeepAliveSeconds);
  // httplib's default shares the port with another listener, so a second
  // site on the same port would get half the requests.
  server->set_socket_options([](socket_t socket) {
    tavelune::platform::ListenOnPortAlone(static_cast<std::uintptr_t>(socket));
  });
  // Never the exception's text: it could hold form data.
  server->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("practice site: internal error", "text/plain");
      });
  SiteCore& core = impl_->core;
  server->set_pre_routing_handler([&core](const httplib::Request& req, httplib::Response&) {
    // The log holds what the flows ask for: pages, not control calls or assets.
    if (req.path.rfind(path::kControlPrefix, 0) != 0 && req.path.rfind(kAssetPrefix, 0) != 0)
      core.LogRequest(req.method, req.path);
    // Unhandled lets routing go on, so a request is logged before its page handler runs, even if
    // that handler then throws.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  AddPageRoutes(*server, core);
  AddAssetRoutes(*server);
  AddControlRoutes(*server, core);

  // Port 0 yields the port the system chose. A given port, say 8443, yields itself when bound and
  // -1 when not.
  const int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                              : (server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0)
    throw std::runtime_error("practice site: cannot listen on 127.0.0.1:" + std::to_string(port));

  // The thread needs a plain pointer, since ownership moves to impl_. It stays valid because Stop
  // joins the thread before it resets the server.
  httplib::SSLServer* running = server.get();
  impl_->server = std::move(server);
  impl_->listener = std::thread([running] { running->listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  // The socket is already bound, but Start returns only once the accept loop runs. The wait polls
  // each millisecond, up to kStartTimeout.
  while (!running->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      throw std::runtime_error("practice site: the server did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->port = bound;
}

void Site::Stop() {
  // Makes a second Stop harmless, such as the destructor's after an explicit one.
  if (!impl_->server) return;
  impl_->server->stop();
  if (impl_->listener.joinable()) impl_->listener.join();
  // Only after the join, as the listener thread still uses the server until then. An empty pointer
  // also lets Start run again.
  impl_->server.reset();
  impl_->port = 0;
}

int Site::Port() const { return impl_->port; }

std::string Site::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }

nlohmann::json Site::Ledger() const { return impl_->core.LedgerJson(); }
nlohmann::json Site::Requests() const { return impl_->core.RequestsJson(); }
nlohmann::json Site::State() const { return impl_->core.StateJson(); }
void Site::SetState(const nlohmann::json& state) { impl_->core.ReplaceState(state); }
void Site::SetFaults(const nlohmann::json& faults) { impl_->core.ReplaceFaults(faults); }
void Site::ClearRecords() { impl_->core.ClearRecords(); }

void Site::SetClock(std::function<std::chrono::system_clock::time_point()> clock) {
  impl_->core.SetClock(std::move(clock));
}

}  // namespace practice
