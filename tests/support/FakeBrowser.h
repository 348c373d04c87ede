#pragma once
// A scripted stand-in for Chrome: it records every page step of every
// session, answers texts from a table and fails where a test says so.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "browser/Session.h"
#include "engine/session/EngineHooks.h"
#include "engine/time/Clock.h"
#include "site/PageModel.h"

namespace testing_support {

inline std::string Describe(const browser::Locator& locator) {
  switch (locator.by) {
    case browser::By::Name:
      return "name=" + locator.value;
    case browser::By::XPath:
      return "xpath=" + locator.value;
    case browser::By::ClassName:
      return "class=" + locator.value;
    case browser::By::LinkText:
      return "link=" + locator.value;
  }
  return "?";
}

// The journal's name of an element of the page model.
inline std::string X(const tavelune::locators::Element& element) { return Describe(element); }

// loginFormAfter's key for the browser's reload of a page.
inline const std::string kReload = "(reload)";

struct FakeSite {
  std::vector<std::string> journal;  // "open", "navigate URL", "type LOC TEXT", "click LOC", ...
  std::vector<tavelune::LocalTime> stepTimes;  // clock reading at each journal entry
  std::set<std::string> missing;               // locator values that are never found
  std::set<std::string> lostAnswers;           // steps that reach the site but whose answer is lost
  // The page that a submit (ClickToNewPage of the key's locator) leads to, until
  // the next navigation or click: the locator values it lacks, and its address.
  // Any other page is a page of the site under test with every element.
  std::map<std::string, std::set<std::string>> goneAfter;
  std::map<std::string, std::string> urlAfter;
  // The clicks that went as a form's send (SendForm, which waits for its page's
  // whole load); in the journal they are clicks like ClickToNewPage's.
  std::vector<std::string> formSends;
  std::optional<std::string> shownUrl;       // what every window's address is, whatever else holds
  bool browserGone = false;                  // Chrome or ChromeDriver died: every call fails
  std::map<std::string, std::string> texts;  // locator value -> visible text
  bool ordersRefused = false;                // the site keeps every order on its confirmation page
  // What the confirmation page's text shows; without it, every text typed in
  // the session so far (so the page shows the order as it was entered).
  std::optional<std::string> pageText;
  // What a receipt says above the order it shows (every text typed in its
  // window): a page after a submit the site did not refuse. "{n}" is the
  // order number, a new one for every submit.
  std::string receiptWords = "ご注文を受け付けました。\n注文番号: {n}\n";
  int submitsSeen = 0;
  bool fieldsEmptied = false;      // the page reloaded itself: every field is empty again
  std::function<void()> onReload;  // e.g. to let an error answer pass
  // Clicks (or kReload) after which the site answers its login form (it
  // ended the session).
  std::set<std::string> loginFormAfter;
  // Where not empty, goneAfter and loginFormAfter hold only in these windows
  // ("w1" is the first window of a session, "w2" the next opened, ...).
  std::set<std::string> faultWindows;
  bool windowsRefused = false;  // the browser refuses to open a new window
  int failingLooks = 0;         // this many IsPresent calls fail as a browser hiccup
  bool chromeFails = false;     // opening a session fails as Chrome would
  // Each page-load timeout set, with the clock's reading then.
  std::vector<std::pair<tavelune::LocalTime, std::chrono::milliseconds>> pageLoadTimeouts;
  int sessionsOpened = 0;
  int sessionsOpen = 0;
  tavelune::Clock* clock = nullptr;                     // to stamp steps; may be null
  std::function<void(const std::string& step)> onStep;  // e.g. to let time pass

  void Record(std::string step) {
    if (clock) stepTimes.push_back(clock->Now());
    journal.push_back(step);
    if (onStep) onStep(journal.back());
  }
  // Journal entries that start with `prefix`.
  std::vector<std::string> Steps(const std::string& prefix = "") const {
    std::vector<std::string> steps;
    for (const auto& step : journal)
      if (step.rfind(prefix, 0) == 0) steps.push_back(step);
    return steps;
  }
};

class FakeSession final : public browser::Session {
 public:
  explicit FakeSession(FakeSite& site) : site_(site) { ++site_.sessionsOpen; }
  ~FakeSession() override { Close(); }

  void Navigate(const std::string& url) override {
    Use();
    W().submitted.clear();
    W().fields.clear();
    W().url = url;
    W().loginPage = url.find(tavelune::locators::kLoginPath) != std::string::npos;
    W().sessionEnded = false;
    site_.Record("navigate " + url);
  }
  void Reload() override {
    Use();
    W().fields.clear();
    if (FaultsHere() && site_.loginFormAfter.count(kReload))
      W().sessionEnded = W().loginPage = true;
    site_.Record("reload");
    if (site_.onReload) site_.onReload();
  }
  void Type(const browser::Locator& locator, const std::string& text) override {
    Find(locator);
    W().typed += text + " ";
    W().fields[locator.value] += text;
    site_.Record("type " + Describe(locator) + " " + text);
  }
  void Click(const browser::Locator& locator) override {
    Find(locator);
    W().submitted.clear();
    site_.Record("click " + Describe(locator));
    if (site_.lostAnswers.count(locator.value))
      throw browser::Error(browser::ErrorCode::ConnectionLost, "no answer from ChromeDriver");
  }
  void ClickToNewPage(const browser::Locator& locator) override {
    Find(locator);
    site_.Record("click " + Describe(locator));
    W().submitted = locator.value;
    W().receiptNumber = ++site_.submitsSeen;
    W().url.clear();
    W().fields.clear();
    W().sessionEnded = FaultsHere() && site_.loginFormAfter.count(locator.value) > 0;
    W().loginPage =
        W().sessionEnded || locator.value == tavelune::locators::kLoginSubmitClass.value;
    if (site_.lostAnswers.count(locator.value))
      throw browser::ClickSentError(browser::ErrorCode::ConnectionLost,
                                    "no answer from ChromeDriver");
  }
  void SendForm(const browser::Locator& locator) override {
    site_.formSends.push_back(Describe(locator));
    ClickToNewPage(locator);
  }
  std::string CurrentUrl() override {
    Use();
    site_.Record("url");
    if (site_.shownUrl) return *site_.shownUrl;
    if (!W().url.empty()) return W().url;
    const auto url = site_.urlAfter.find(W().submitted);
    return url == site_.urlAfter.end() ? tavelune::SiteBaseUrl() + "/Top/" : url->second;
  }
  std::string Text(const browser::Locator& locator) override {
    Find(locator);
    site_.Record("text " + Describe(locator));
    auto it = site_.texts.find(locator.value);
    return it == site_.texts.end() ? std::string{} : it->second;
  }
  std::optional<std::string> ValueNow(const browser::Locator& locator) override {
    Use();
    site_.Record("value " + Describe(locator));
    if (Absent(locator)) return std::nullopt;
    if (site_.fieldsEmptied) return std::string();
    const auto field = W().fields.find(locator.value);
    return field == W().fields.end() ? std::string() : field->second;
  }
  std::string PageText() override {
    Use();
    site_.Record("page text");
    if (site_.pageText) return *site_.pageText;
    namespace loc = tavelune::locators;
    const bool submitted =
        W().submitted == loc::kOrderSubmit.value || W().submitted == loc::kDeliverySubmit.value;
    if (!submitted || site_.ordersRefused) return W().typed;
    std::string words = site_.receiptWords;
    if (const auto at = words.find("{n}"); at != std::string::npos)
      words.replace(at, 3, std::to_string(100000 + W().receiptNumber));
    return words + W().typed;
  }
  bool IsPresent(const browser::Locator& locator) override {
    Use();
    site_.Record("present " + Describe(locator));
    if (site_.failingLooks > 0) {
      --site_.failingLooks;
      throw browser::Error(browser::ErrorCode::UnknownError, "cannot determine loading status");
    }
    if (Absent(locator)) return false;
    namespace loc = tavelune::locators;
    const bool confirmation = locator.value == loc::kTradingPasswordField.value ||
                              locator.value == loc::kOrderSubmit.value ||
                              locator.value == loc::kDeliverySubmit.value;
    if (confirmation) {
      // The confirmation page, and, where the site refuses orders, the page
      // that answers a submit.
      const std::string& by = W().submitted;
      const bool confirming = by == loc::kConfirmOrderButton.value ||
                              by == loc::kGenbikiConfirm.value ||
                              by == loc::kGenwatashiConfirm.value;
      const bool submitted = by == loc::kOrderSubmit.value || by == loc::kDeliverySubmit.value;
      return confirming || (site_.ordersRefused && submitted);
    }
    // An entry form's send is gone once the form has been sent on.
    const bool entrySend = locator.value == loc::kConfirmOrderButton.value ||
                           locator.value == loc::kGenbikiConfirm.value ||
                           locator.value == loc::kGenwatashiConfirm.value;
    if (entrySend) {
      const std::string& by = W().submitted;
      return by != loc::kConfirmOrderButton.value && by != loc::kGenbikiConfirm.value &&
             by != loc::kGenwatashiConfirm.value && by != loc::kOrderSubmit.value &&
             by != loc::kDeliverySubmit.value;
    }
    return true;
  }
  std::string Title() override {
    Use();
    site_.Record("title");
    return "練習証券";
  }
  std::string WindowHandle() override {
    Use();
    site_.Record("window handle");
    return current_;
  }
  void SetPageLoadTimeout(std::chrono::milliseconds timeout) override {
    // The session's, not a window's: it holds with the current window closed.
    if (closed_) throw browser::Error(browser::ErrorCode::SessionClosed, "session closed");
    if (site_.browserGone)
      throw browser::Error(browser::ErrorCode::ConnectionLost, "chrome not reachable");
    site_.pageLoadTimeouts.emplace_back(site_.clock ? site_.clock->Now() : tavelune::LocalTime{},
                                        timeout);
  }

  std::string NewWindow() override {
    Use();
    if (site_.windowsRefused) {
      site_.Record("new window refused");
      throw browser::Error(browser::ErrorCode::UnknownError, "cannot open a window");
    }
    const std::string handle = "w" + std::to_string(++windowsMade_);
    windows_[handle];
    site_.Record("new window " + handle);
    return handle;
  }
  void SwitchToWindow(const std::string& handle) override {
    // Also from a window just closed, as WebDriver allows.
    if (closed_) throw browser::Error(browser::ErrorCode::SessionClosed, "session closed");
    if (site_.browserGone)
      throw browser::Error(browser::ErrorCode::ConnectionLost, "chrome not reachable");
    site_.Record("switch " + handle);
    if (!windows_.count(handle))
      throw browser::Error(browser::ErrorCode::NoSuchWindow, "no such window");
    current_ = handle;
  }
  void CloseWindow() override {
    Use();
    site_.Record("close window " + current_);
    windows_.erase(current_);
  }
  void Close() noexcept override {
    if (closed_) return;
    closed_ = true;
    --site_.sessionsOpen;
    site_.Record("close");
  }

 private:
  // What one window of the session shows.
  struct Window {
    std::string submitted;                      // the submit that led to its page, if any
    int receiptNumber = 0;                      // the number its receipt shows, less 100000
    std::string url;                            // the address it was navigated to, if any
    std::string typed;                          // every text typed in it
    std::map<std::string, std::string> fields;  // what each field of its page holds
    bool loginPage = false;                     // its page shows the login form
    bool sessionEnded = false;                  // ...because the site ended the session
  };

  void Use() {
    if (closed_) throw browser::Error(browser::ErrorCode::SessionClosed, "session closed");
    if (site_.browserGone)
      throw browser::Error(browser::ErrorCode::ConnectionLost, "chrome not reachable");
    if (!windows_.count(current_))
      throw browser::Error(browser::ErrorCode::NoSuchWindow, "the window was closed");
  }
  Window& W() { return windows_[current_]; }
  const Window& W() const { return windows_.at(current_); }
  bool FaultsHere() const {
    return site_.faultWindows.empty() || site_.faultWindows.count(current_);
  }
  bool Absent(const browser::Locator& locator) const {
    namespace loc = tavelune::locators;
    if (site_.missing.count(locator.value)) return true;
    // The login form is on the login page only, and the page that answers it
    // has nothing else of the site.
    if (locator.value == loc::kBranchField.value && !W().loginPage) return true;
    if (W().sessionEnded && locator.value != loc::kBranchField.value &&
        locator.value != loc::kAccountField.value && locator.value != loc::kPasswordField.value &&
        locator.value != loc::kLoginSubmitClass.value)
      return true;
    if (!FaultsHere()) return false;
    const auto gone = site_.goneAfter.find(W().submitted);
    return gone != site_.goneAfter.end() && gone->second.count(locator.value);
  }
  void Find(const browser::Locator& locator) {
    NoteLocator(locator);
    Use();
    if (Absent(locator)) {
      site_.Record("missing " + Describe(locator));
      throw browser::Error(browser::ErrorCode::NoSuchElement, "no such element");
    }
  }

  FakeSite& site_;
  bool closed_ = false;
  std::map<std::string, Window> windows_{{"w1", {}}};
  std::string current_ = "w1";
  int windowsMade_ = 1;
};

// Installs the fake as the engine's browser while in scope.
class FakeBrowserScope {
 public:
  explicit FakeBrowserScope(FakeSite& site) {
    tavelune::SetSessionOpener([&site]() -> std::unique_ptr<browser::Session> {
      if (site.chromeFails)
        throw browser::Error(browser::ErrorCode::StartFailed, "chromedriver was not found");
      ++site.sessionsOpened;
      site.browserGone = false;  // a new Chrome
      site.Record("open");
      return std::make_unique<FakeSession>(site);
    });
  }
  ~FakeBrowserScope() { tavelune::SetSessionOpener({}); }
  FakeBrowserScope(const FakeBrowserScope&) = delete;
  FakeBrowserScope& operator=(const FakeBrowserScope&) = delete;
};

}  // namespace testing_support
