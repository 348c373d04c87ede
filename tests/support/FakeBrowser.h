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
#include "engine/Clock.h"
#include "engine/EngineHooks.h"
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
  bool browserGone = false;                  // Chrome or ChromeDriver died: every call fails
  std::map<std::string, std::string> texts;  // locator value -> visible text
  bool ordersRefused = false;                // the site keeps every order on its confirmation page
  // What the confirmation page's text shows; without it, every text typed in
  // the session so far (so the page shows the order as it was entered).
  std::optional<std::string> pageText;
  bool fieldsEmptied = false;      // the page reloaded itself: every field is empty again
  std::function<void()> onReload;  // e.g. to let an error answer pass
  // Clicks after which the site answers its login form (it ended the session).
  std::set<std::string> loginFormAfter;
  int failingLooks = 0;      // this many IsPresent calls fail as a browser hiccup
  bool chromeFails = false;  // opening a session fails as Chrome would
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
    submitted_.clear();
    fields_.clear();
    loginPage_ = url.find(tavelune::locators::kLoginPath) != std::string::npos;
    sessionEnded_ = false;
    site_.Record("navigate " + url);
  }
  void Reload() override {
    Use();
    fields_.clear();
    site_.Record("reload");
    if (site_.onReload) site_.onReload();
  }
  void Type(const browser::Locator& locator, const std::string& text) override {
    Find(locator);
    typed_ += text + " ";
    fields_[locator.value] += text;
    site_.Record("type " + Describe(locator) + " " + text);
  }
  void Click(const browser::Locator& locator) override {
    Find(locator);
    submitted_.clear();
    site_.Record("click " + Describe(locator));
    if (site_.lostAnswers.count(locator.value))
      throw browser::Error(browser::ErrorCode::ConnectionLost, "no answer from ChromeDriver");
  }
  void ClickToNewPage(const browser::Locator& locator) override {
    Find(locator);
    site_.Record("click " + Describe(locator));
    submitted_ = locator.value;
    fields_.clear();
    sessionEnded_ = site_.loginFormAfter.count(locator.value) > 0;
    loginPage_ = sessionEnded_ || locator.value == tavelune::locators::kLoginSubmitClass.value;
    if (site_.lostAnswers.count(locator.value))
      throw browser::ClickSentError(browser::ErrorCode::ConnectionLost,
                                    "no answer from ChromeDriver");
  }
  void SendForm(const browser::Locator& locator) override {
    site_.formSends.push_back(Describe(locator));
    ClickToNewPage(locator);
  }
  void FindAhead(const browser::Locator& locator) override {
    Use();
    site_.Record("find ahead " + Describe(locator));
  }
  std::string CurrentUrl() override {
    Use();
    site_.Record("url");
    const auto url = site_.urlAfter.find(submitted_);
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
    const auto field = fields_.find(locator.value);
    return field == fields_.end() ? std::string() : field->second;
  }
  std::string PageText() override {
    Use();
    site_.Record("page text");
    return site_.pageText ? *site_.pageText : typed_;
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
      const bool confirming = submitted_ == loc::kConfirmOrderButton.value ||
                              submitted_ == loc::kGenbikiConfirm.value ||
                              submitted_ == loc::kGenwatashiConfirm.value;
      const bool submitted =
          submitted_ == loc::kOrderSubmit.value || submitted_ == loc::kDeliverySubmit.value;
      return confirming || (site_.ordersRefused && submitted);
    }
    // Only a receipt carries an order number.
    if (locator.value == loc::kOrderNumber.value)
      return !site_.ordersRefused &&
             (submitted_ == loc::kOrderSubmit.value || submitted_ == loc::kDeliverySubmit.value);
    return true;
  }
  std::string Title() override {
    Use();
    site_.Record("title");
    return "練習証券";
  }
  void Close() noexcept override {
    if (closed_) return;
    closed_ = true;
    --site_.sessionsOpen;
    site_.Record("close");
  }

 private:
  void Use() {
    if (closed_) throw browser::Error(browser::ErrorCode::SessionClosed, "session closed");
    if (site_.browserGone)
      throw browser::Error(browser::ErrorCode::ConnectionLost, "chrome not reachable");
  }
  bool Absent(const browser::Locator& locator) const {
    namespace loc = tavelune::locators;
    if (site_.missing.count(locator.value)) return true;
    // The login form is on the login page only, and the page that answers it
    // has nothing else of the site.
    if (locator.value == loc::kBranchField.value && !loginPage_) return true;
    if (sessionEnded_ && locator.value != loc::kBranchField.value &&
        locator.value != loc::kAccountField.value && locator.value != loc::kPasswordField.value &&
        locator.value != loc::kLoginSubmitClass.value)
      return true;
    const auto gone = site_.goneAfter.find(submitted_);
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
  std::string submitted_;                      // the submit that led to the current page, if any
  std::string typed_;                          // every text typed in this session
  std::map<std::string, std::string> fields_;  // what each field of the page holds
  bool loginPage_ = false;                     // the page shows the login form
  bool sessionEnded_ = false;                  // ...because the site ended the session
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
