#include <thread>

#include <openssl/ssl.h>

#include "practice/ConfirmZone.h"
#include "practice/PageBehaviour.h"
#include "practice/PageSerials.h"
#include "practice/PageWeight.h"
#include "practice/Pages.h"
#include "practice/Paths.h"
#include "practice/ReceiptWordings.h"
#include "practice/Routes.h"
#include "site/PageModel.h"

namespace practice {

namespace {

using httplib::Request;
using httplib::Response;
namespace loc = tavelune::locators;

constexpr const char* kHtml = "text/html; charset=UTF-8";

using PageHandler = std::function<void(const Request&, Response&, const ElementFilter&)>;

// A page and the status it is answered with.
struct PageAnswer {
  PageAnswer(std::string page, int code = 200) : html(std::move(page)), status(code) {}
  std::string html;
  int status;
};

void Answer(Response& res, const PageAnswer& answer) {
  res.status = answer.status;
  res.set_content(answer.html, kHtml);
}

// Builds a logged-in page; runs with the core's mutex held.
using AccountPage = std::function<PageAnswer(const Request&, Account&, const ElementFilter&)>;

// Ends the TLS session before any answer is written: the client sees the
// connection close with no response at all.
void DropConnection(const Request& req) {
  if (req.ssl) SSL_shutdown(const_cast<SSL*>(req.ssl));
}

// How the state dresses every page: its weight and its behaviour.
struct PageLook {
  PageWeight weight = PageWeight::Light;
  PageBehaviour behaviour = PageBehaviour::Calm;
};

// Heavy and rough pages get their additions whatever the page is, a page a
// fault answers with included; answers that are not pages (redirects, fault
// statuses) stay as they are.
void Dress(const PageLook& look, const Request& req, Response& res) {
  if (res.get_header_value("Content-Type") != kHtml) return;
  if (look.behaviour == PageBehaviour::Rough) res.body = WithRoughness(res.body);
  if (look.weight != PageWeight::Light)
    res.body = WithHeavyResources(res.body, look.weight, req.path);
}

void AnswerFaultStatus(Response& res, int status) {
  res.status = status;
  res.headers.erase("Location");
  res.headers.erase("Set-Cookie");
  res.set_content("practice site: fault set for this path", "text/plain");
}

// As a login elsewhere: the account's sessions, the request's own among them, end.
void EndSessionsOf(SiteCore& core, const Request& req) {
  std::lock_guard lock(core.mutex);
  if (const auto key = core.sessions.Find(SessionToken(req.get_header_value("Cookie"))))
    core.sessions.EndAccount(*key);
}

httplib::Server::Handler WithFaults(SiteCore& core, PageHandler page) {
  return [&core, page = std::move(page)](const Request& req, Response& res) {
    std::optional<Fault> fault;
    PageLook look;
    std::chrono::milliseconds server_time{0};
    {
      std::lock_guard lock(core.mutex);
      fault = core.faults.Take(req.path);
      look = {core.state.page_weight, core.state.page_behaviour};
      server_time = core.state.server_time;
    }
    // The site's own time over the page, before a fault's delay adds to it.
    if (server_time.count() > 0) std::this_thread::sleep_for(server_time);
    if (!fault) {
      page(req, res, ElementFilter());
      return Dress(look, req, res);
    }
    if (fault->delay.count() > 0) std::this_thread::sleep_for(fault->delay);
    if (fault->drop) return DropConnection(req);
    if (fault->status != 0) return AnswerFaultStatus(res, fault->status);
    if (fault->busy != 0) {
      Answer(res, {BusyPage(), fault->busy});
      return Dress(look, req, res);
    }
    if (fault->loginForm) {
      Answer(res, LoginPage(ElementFilter(fault->omit)));
      return Dress(look, req, res);
    }
    if (fault->endSessions) EndSessionsOf(core, req);
    page(req, res, ElementFilter(fault->omit, fault->refuse));
    if (fault->acceptThenDrop) return DropConnection(req);
    if (fault->acceptThenStatus != 0) return AnswerFaultStatus(res, fault->acceptThenStatus);
    Dress(look, req, res);
  };
}

Account* LoggedInAccount(SiteCore& core, const Request& req) {
  const auto key = core.sessions.Find(SessionToken(req.get_header_value("Cookie")));
  return key ? core.state.FindAccount(key->branch, key->number) : nullptr;
}

// Whether a route takes an entry form to its confirmation, where the form may have expired.
enum class Posts { Page, EntryForm };

bool FormRulesApply(const SiteState& state) {
  return state.single_window_transitions || state.entry_form_expiry.count() > 0;
}

// A post that the state's brokerage rules refuse before reading it, noted in
// the request log; nothing when the post may go on.
std::optional<PageAnswer> RuleRefusal(SiteCore& core, const Request& req,
                                      const std::string& session, Posts posts,
                                      const ElementFilter& filter) {
  if (req.method != "POST") return std::nullopt;
  const std::string serial = req.get_param_value(kPageSerialField);
  if (core.state.single_window_transitions && !core.serials.IsLast(session, serial)) {
    core.requests.NoteRefusal(req.method, req.path, "page_transition");
    return PageAnswer(TransitionErrorPage(filter));
  }
  const auto expiry = core.state.entry_form_expiry;
  if (posts == Posts::EntryForm && expiry.count() > 0) {
    // A form without a serial of this session cannot show when it was served.
    const auto served = core.serials.ServedAt(session, serial);
    if (!served || core.Now() - *served > expiry) {
      core.requests.NoteRefusal(req.method, req.path, "expired_form");
      return PageAnswer(ExpiredFormPage(filter));
    }
  }
  return std::nullopt;
}

// A page asked for without a login answers with the login page. Under the
// state's form rules every page served to the session, a refusal's error
// page included, gets a serial in its forms and is the session's last page.
httplib::Server::Handler LoggedIn(SiteCore& core, AccountPage page, Posts posts = Posts::Page) {
  return WithFaults(core, [&core, page = std::move(page), posts](const Request& req, Response& res,
                                                                 const ElementFilter& filter) {
    std::lock_guard lock(core.mutex);
    core.state.ApplyDueChanges(core.Now());
    Account* account = LoggedInAccount(core, req);
    if (!account) return Answer(res, PageAnswer(LoginPage(filter)));
    if (!FormRulesApply(core.state)) return Answer(res, page(req, *account, filter));
    const std::string session = SessionToken(req.get_header_value("Cookie"));
    const auto refused = RuleRefusal(core, req, session, posts, filter);
    PageAnswer answer = refused ? *refused : page(req, *account, filter);
    answer.html = WithPageSerial(answer.html, core.serials.Serve(session, core.Now()));
    Answer(res, answer);
  });
}

FieldReader Fields(const Request& req) {
  return [&req](const char* name) { return req.get_param_value(name); };
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The pages a refused submit may answer with, besides those of the whole site.
struct RefusalPages {
  std::function<std::string(std::string_view token, std::string_view refusal)> confirmation;
  std::function<std::string(std::string_view refusal)> entry;
  OrderSummary order;  // what a refusal in the frame shows of the order
};

// Every confirmation page goes out through here, so that the state's submit
// guard is on each of them.
std::string Confirmation(const SiteState& state, std::string page) {
  return state.submit_guard ? WithSubmitGuard(page) : page;
}

PageAnswer RefusalAnswer(SiteCore& core, const ElementFilter& filter, const RefusalPages& pages,
                         std::string_view refusal) {
  switch (core.state.refusal_page) {
    case RefusalPage::Confirmation:
      return Confirmation(core.state, pages.confirmation(core.tokens.Issue(), refusal));
    case RefusalPage::FrameError:
      if (core.state.receipt_wording == ReceiptWording::Varied)
        return LoggedInDocument(filter, "注文受付",
                                VariedRefusal(refusal, pages.order, core.refusals_in_frame++));
      return OrderErrorPage(filter, refusal);
    case RefusalPage::Entry:
      return pages.entry(refusal);
    case RefusalPage::Busy:
      return BusyPage();
    case RefusalPage::Busy503:
      return {BusyPage(), 503};
  }
  return OrderErrorPage(filter, refusal);
}

// A submit spends its order token first: one that was spent before, or never
// issued, is refused outright and noted in the request log. A submit without
// a token (a scripted client posting the form directly) goes on. An accepted
// order goes into the ledger and answers its receipt; a refused one answers
// as the state's refusal page says.
PageAnswer Booked(SiteCore& core, const Request& req, const ElementFilter& filter,
                  const std::function<OrderResult()>& place, const RefusalPages& pages) {
  const std::string token = req.get_param_value(kOrderTokenField);
  if (!token.empty()) {
    const TokenUse use = core.tokens.Spend(token);
    if (use != TokenUse::Fresh) {
      core.requests.NoteRefusal(req.method, req.path,
                                use == TokenUse::Spent ? "spent_token" : "unknown_token");
      return SpentTokenPage(filter);
    }
  }
  if (!filter.ImposedRefusal().empty())
    return RefusalAnswer(core, filter, pages, filter.ImposedRefusal());
  const OrderResult result = place();
  if (!result.accepted) return RefusalAnswer(core, filter, pages, result.refusal);
  core.ledger.Add(*result.accepted);
  return ReceiptPage(filter, *result.accepted, core.state.StockName(result.accepted->stock),
                     core.state.receipt_wording);
}

OrderNumbers NumbersOf(SiteCore& core) {
  return [&core] { return core.NextOrderNo(); };
}

DeliveryKind KindFromPath(const std::string& text) {
  return text == "genbiki" ? DeliveryKind::Genbiki : DeliveryKind::Genwatashi;
}

void AddLoginRoutes(httplib::Server& server, SiteCore& core) {
  const auto login_page =
      WithFaults(core, [](const Request&, Response& res, const ElementFilter& filter) {
        res.set_content(LoginPage(filter), kHtml);
      });
  server.Get(path::kLoginPage, login_page);
  server.Get("/", login_page);

  server.Post(
      path::kLoginSubmit,
      WithFaults(core, [&core](const Request& req, Response& res, const ElementFilter& filter) {
        const std::string branch = req.get_param_value(loc::kBranchField.value);
        const std::string number = req.get_param_value(loc::kAccountField.value);
        std::lock_guard lock(core.mutex);
        const Account* account = core.state.FindAccount(branch, number);
        if (!account || account->login_password != req.get_param_value(loc::kPasswordField.value)) {
          res.set_content(
              LoginPage(filter,
                        "支店コード・口座番号・ログインパスワードのいずれかが正しくありません。"),
              kHtml);
          return;
        }
        res.set_header("Set-Cookie", SessionCookie(core.sessions.Open({branch, number})));
        res.set_redirect(path::kTop, 303);
      }));
}

void AddLookupRoutes(httplib::Server& server, SiteCore& core) {
  server.Get(path::kTop, LoggedIn(core, [](const Request&, Account&, const ElementFilter& filter) {
               return TopPage(filter);
             }));
  server.Get(path::kSearch,
             LoggedIn(core, [&core](const Request& req, Account&, const ElementFilter& filter) {
               const std::string word = Trimmed(req.get_param_value("searchWord"));
               return SearchResultPage(filter, word, core.state.FindStock(word));
             }));
  server.Get(R"(/Stock/([^/]+)/)", LoggedIn(core, [&core](const Request& req, Account& account,
                                                          const ElementFilter& filter) {
               const Stock* stock = core.state.FindStock(req.matches[1]);
               return stock ? StockPage(filter, *stock, account)
                            : NotFoundPage(filter, "銘柄が見つかりません。");
             }));
}

void AddMarginOrderRoutes(httplib::Server& server, SiteCore& core, MarginSide side) {
  server.Get(path::MarginEntry(side),
             LoggedIn(core, [side](const Request&, Account&, const ElementFilter& filter) {
               return MarginEntryPage(filter, side);
             }));
  server.Post(path::MarginConfirm(side),
              LoggedIn(
                  core,
                  [&core, side](const Request& req, Account&, const ElementFilter& filter) {
                    const MarginOrderForm form = MarginOrderForm::Read(side, Fields(req));
                    if (side == MarginSide::Sell && form.margin_type == "general")
                      core.state.ConfirmingGeneralSell(form.stock);
                    return Confirmation(
                        core.state,
                        MarginConfirmPage(filter, form, core.state.StockName(form.stock),
                                          core.tokens.Issue()));
                  },
                  Posts::EntryForm));
  server.Post(
      path::MarginSubmit(side), LoggedIn(core, [&core, side](const Request& req, Account& account,
                                                             const ElementFilter& filter) {
        const MarginOrderForm form = MarginOrderForm::Read(side, Fields(req));
        const auto place = [&] {
          return PlaceMarginOrder(core.state, account, form,
                                  req.get_param_value(field::kTradingPassword), core.Now(),
                                  NumbersOf(core));
        };
        const RefusalPages pages{
            [&](std::string_view token, std::string_view refusal) {
              return MarginConfirmPage(filter, form, core.state.StockName(form.stock), token,
                                       refusal);
            },
            [&](std::string_view refusal) { return MarginEntryPage(filter, side, refusal); },
            {KindOf(side), form.stock, core.state.StockName(form.stock), form.quantity + "株"}};
        return Booked(core, req, filter, place, pages);
      }));
}

DeliveryForm DeliveryFormOf(const Request& req) {
  return {KindFromPath(req.matches[1]), req.matches[2], req.get_param_value(field::kQuantity)};
}

// The entry page of a delivery, or the stock's error page when the site does
// not know the stock.
std::string DeliveryEntry(SiteCore& core, const Account& account, const ElementFilter& filter,
                          DeliveryKind kind, const std::string& code, std::string_view error) {
  const Stock* stock = core.state.FindStock(code);
  if (!stock) return NotFoundPage(filter, error.empty() ? "銘柄が見つかりません。" : error);
  return DeliveryEntryPage(filter, kind, *stock, account.FindPosition(code, DeliveredSide(kind)),
                           error);
}

void AddDeliveryRoutes(httplib::Server& server, SiteCore& core) {
  constexpr const char* kDelivery = R"(/Delivery/(genbiki|genwatashi)/([^/]+)/)";
  server.Get(kDelivery, LoggedIn(core, [&core](const Request& req, Account& account,
                                               const ElementFilter& filter) {
               return DeliveryEntry(core, account, filter, KindFromPath(req.matches[1]),
                                    req.matches[2], {});
             }));
  server.Post(std::string(kDelivery) + "confirm/",
              LoggedIn(
                  core,
                  [&core](const Request& req, Account&, const ElementFilter& filter) {
                    const DeliveryForm form = DeliveryFormOf(req);
                    return Confirmation(
                        core.state,
                        DeliveryConfirmPage(filter, form, core.state.StockName(form.stock),
                                            core.tokens.Issue()));
                  },
                  Posts::EntryForm));
  server.Post(
      std::string(kDelivery) + "submit/",
      LoggedIn(core, [&core](const Request& req, Account& account, const ElementFilter& filter) {
        const DeliveryForm form = DeliveryFormOf(req);
        const auto place = [&] {
          return PlaceDelivery(core.state, account, form,
                               req.get_param_value(field::kTradingPassword), core.Now(),
                               NumbersOf(core));
        };
        const RefusalPages pages{
            [&](std::string_view token, std::string_view refusal) {
              return DeliveryConfirmPage(filter, form, core.state.StockName(form.stock), token,
                                         refusal);
            },
            [&](std::string_view refusal) {
              return DeliveryEntry(core, account, filter, form.kind, form.stock, refusal);
            },
            {KindOf(form.kind), form.stock, core.state.StockName(form.stock),
             form.quantity + "株"}};
        return Booked(core, req, filter, place, pages);
      }));
}

}  // namespace

void AddAssetRoutes(httplib::Server& server) {
  server.Get(std::string(kAssetPrefix) + ".*", [](const Request& req, Response& res) {
    auto asset = FindAsset(req.path);
    if (!asset) asset = FindRoughAsset(req.path);
    if (!asset) {
      res.status = 404;
      res.set_content("practice site: no such asset", "text/plain");
      return;
    }
    if (asset->caching == Caching::NoStore) {
      // Taken afresh each time: heavy_uncached pages stay heavy, the rough
      // pages' font stays late, the banner rotates.
      res.set_header("Cache-Control", "no-store");
    } else {
      res.set_header("Cache-Control", kCacheableControl);
      res.set_header("ETag", asset->etag);
      res.set_header("Last-Modified", kAssetsLastModified);
      if (NotModified(*asset, req.get_header_value("If-None-Match"),
                      req.get_header_value("If-Modified-Since"))) {
        std::this_thread::sleep_for(kNotModifiedDelay);
        res.status = 304;
        return;
      }
    }
    std::this_thread::sleep_for(asset->delay);
    res.set_content(asset->body, asset->content_type);
  });
}

void AddPageRoutes(httplib::Server& server, SiteCore& core) {
  AddLoginRoutes(server, core);
  AddLookupRoutes(server, core);
  server.Get(path::kOrderMenu,
             LoggedIn(core, [](const Request&, Account&, const ElementFilter& filter) {
               return OrderMenuPage(filter);
             }));
  AddMarginOrderRoutes(server, core, MarginSide::Sell);
  AddMarginOrderRoutes(server, core, MarginSide::Buy);
  AddDeliveryRoutes(server, core);
}

}  // namespace practice
