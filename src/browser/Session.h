#pragma once
// What the page flows need of a browser: find an element by a locator and act
// on it. The Chrome implementation drives ChromeDriver over W3C WebDriver;
// tests substitute a fake.
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser/Error.h"
#include "site/Locator.h"

namespace browser {

using site::By;
using site::ByClassName;
using site::ByLinkText;
using site::ByName;
using site::ByXPath;
using site::Locator;

// One entry of a form that stays on its page: a text typed after what its
// field holds, or, without a text, a choice to pick.
struct FormEntry {
  Locator locator;
  std::optional<std::string> text;
};

inline FormEntry TypeEntry(Locator locator, std::string text) {
  return {std::move(locator), std::move(text)};
}
inline FormEntry ChoiceEntry(Locator locator) { return {std::move(locator), std::nullopt}; }

// Every operation but Close throws browser::Error on failure. Element
// operations wait up to the implicit wait for the first match in document order.
class Session {
 public:
  virtual ~Session() = default;
  virtual void Navigate(const std::string& url) = 0;
  // Asks for the current page again, as the browser's reload does; returns
  // once it has loaded. Only for a page that a GET answered.
  virtual void Reload() = 0;
  // Types after what the element holds; nothing is cleared first.
  virtual void Type(const Locator& locator, const std::string& text) = 0;
  // A click that leads to a new page mostly returns after that page has
  // loaded, but a form's submit may answer before its page change has begun:
  // where the next step looks at the new page, ClickToNewPage is the click.
  virtual void Click(const Locator& locator) = 0;
  // Clicks an element that leaves the page (a link, a form's submit) and
  // returns once a new document has replaced the one it was on, within the
  // page-load timeout. The clicked element going away is not enough: a page
  // may swap its button and post a moment later. A click that the page's
  // moving made miss its element reaches nothing and is sent again, within
  // the implicit wait. A failure once the click may have been dispatched (no
  // answer, no new document in time) throws ClickSentError; before it,
  // browser::Error.
  virtual void ClickToNewPage(const Locator& locator) = 0;
  // Sends a form that orders or logs in: ClickToNewPage, but only from a page
  // that has loaded completely (the load rule, browser/scripts/loaded_within.js),
  // waited for within the page-load timeout. Pages are read and their links
  // followed as soon as they are parsed; a form is sent as a user sends it,
  // from the page as it stands in the end. A page still loading at the timeout
  // gets no click: browser::Error(Timeout).
  virtual void SendForm(const Locator& locator) { ClickToNewPage(locator); }
  // Picks a choice that stays on its page (a radio button or check box, or a
  // label's part that stands for one) and makes sure it is picked: a click
  // that something else on the page took instead fails.
  virtual void Choose(const Locator& locator) { Click(locator); }
  // Types and picks the entries in order, as Type and Choose would one by
  // one. Where the entries go as pointer clicks, it fails unless every field
  // then holds its text after what it held and every choice is picked.
  virtual void Fill(const std::vector<FormEntry>& entries) {
    for (const FormEntry& entry : entries)
      if (entry.text)
        Type(entry.locator, *entry.text);
      else
        Choose(entry.locator);
  }
  virtual std::string Text(const Locator& locator) = 0;
  // What a field holds now, without the implicit wait; nothing when the page
  // holds no such field (or the locator is a link text).
  virtual std::optional<std::string> ValueNow(const Locator& locator) = 0;
  // The visible text of the whole page now, NFKC-folded (full-width digits
  // and letters read as ASCII), without the implicit wait.
  virtual std::string PageText() = 0;
  // Whether the current page holds a match now, without the implicit wait.
  virtual bool IsPresent(const Locator& locator) = 0;
  // IsPresent for each locator, in one look where the browser allows.
  virtual std::vector<bool> ArePresent(const std::vector<Locator>& locators) {
    std::vector<bool> present;
    for (const Locator& locator : locators) present.push_back(IsPresent(locator));
    return present;
  }
  // The address of the current page ("chrome-error://..." for the browser's
  // own error page). Asks the browser only: nothing goes to the site.
  virtual std::string CurrentUrl() = 0;
  // The current page's title. Asks the browser only.
  virtual std::string Title() = 0;
  // Windows of the session, which share its cookies and so its login with
  // the site; every operation above acts in the current window. These ask
  // the browser only: nothing goes to the site.
  // The handle of the current window.
  virtual std::string WindowHandle() = 0;
  // Opens a new, blank window and returns its handle; the current window
  // stays the current one.
  virtual std::string NewWindow() = 0;
  // Makes the window of `handle` the current one.
  virtual void SwitchToWindow(const std::string& handle) = 0;
  // Closes the current window; another must be switched to before the next
  // operation.
  virtual void CloseWindow() = 0;
  // How long a page may take to load before the step that loads it fails
  // (browser::Error(Timeout)), for steps that must end before a set moment.
  virtual void SetPageLoadTimeout(std::chrono::milliseconds timeout) = 0;
  // Ends the browser and its session; idempotent, never throws.
  virtual void Close() noexcept = 0;

  // The locator of the last element an operation looked for, so that a
  // failure can name the element it was about.
  const std::optional<Locator>& LastLocator() const { return lastLocator_; }

 protected:
  void NoteLocator(const Locator& locator) { lastLocator_ = locator; }

 private:
  std::optional<Locator> lastLocator_;
};

struct SessionSettings {
  // Product default: only this argument reaches Chrome.
  std::vector<std::string> chromeArguments{"--window-position=-2400,-2400"};
  // Rehearsal and tests only: accept the practice site's self-signed certificate.
  bool acceptInsecureCerts = false;
  // The implicit wait and the window's size are the caller's to choose (the
  // engine's are in engine/EngineHooks.h).
  std::chrono::milliseconds implicitWait{};
  std::chrono::milliseconds pageLoadTimeout{60'000};
  // W3C page-load strategy: "normal" (every image), "eager" (the document
  // parsed) or "none"; empty leaves ChromeDriver's default, "normal".
  std::string pageLoadStrategy;
  int windowWidth = 0;
  int windowHeight = 0;
  // Empty: look beside the program, then on PATH.
  std::string chromedriverPath;
  std::string chromeBinary;
};

// Starts ChromeDriver and Chrome and opens a session. Throws browser::Error
// (code StartFailed, DriverVersionMismatch, ...) with a plain reason.
std::unique_ptr<Session> OpenChromeSession(const SessionSettings& settings);

}  // namespace browser
