#pragma once
// The browser session over ChromeDriver. A session owns, and on Close ends,
// its ChromeDriver, the Chrome that ChromeDriver started, the connection and
// a fresh profile folder of ours.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "browser/DriverProcess.h"
#include "browser/FormFill.h"
#include "browser/Session.h"
#include "browser/WebDriverClient.h"
#include "platform/TempDir.h"

namespace browser {

class ChromeSession final : public Session {
 public:
  // Profile folders are "<temp>/tavelune-profile-<pid>-<random>".
  static constexpr const char* kProfilePrefix = "tavelune-profile-";

  static std::unique_ptr<ChromeSession> Open(const SessionSettings& settings);
  ~ChromeSession() override;

  void Navigate(const std::string& url) override;
  void Reload() override;
  void Type(const Locator& locator, const std::string& text) override;
  void Click(const Locator& locator) override;
  void ClickToNewPage(const Locator& locator) override;
  void SendForm(const Locator& locator) override;
  void Choose(const Locator& locator) override;
  void Fill(const std::vector<FormEntry>& entries) override;
  void SetPageLoadTimeout(std::chrono::milliseconds timeout) override;
  std::string Text(const Locator& locator) override;
  std::string PageText() override;
  std::optional<std::string> ValueNow(const Locator& locator) override;
  bool IsPresent(const Locator& locator) override;
  std::vector<bool> ArePresent(const std::vector<Locator>& locators) override;
  std::string CurrentUrl() override;
  std::string Title() override;
  std::string WindowHandle() override;
  std::string NewWindow() override;
  void SwitchToWindow(const std::string& handle) override;
  void CloseWindow() override;
  void Close() noexcept override;

  // For tests and the benchmark.
  WebDriverClient& client() { return *client_; }
  const std::string& sessionId() const { return sessionId_; }
  long driverPid() const { return driver_ ? driver_->pid() : 0; }
  int driverPort() const { return driver_ ? driver_->port() : 0; }
  std::string driverOutput() const { return driver_ ? driver_->CapturedOutput() : std::string(); }
  std::filesystem::path profileFolder() const {
    return profile_ ? profile_->path() : std::filesystem::path();
  }
  bool pacesActions() const { return !plainActions_; }

 private:
  explicit ChromeSession(const SessionSettings& settings);
  void Start(const std::filesystem::path& chromedriver,
             const std::optional<std::filesystem::path>& chrome);
  void CreateSession(const std::optional<std::filesystem::path>& chrome);
  nlohmann::json Call(Command command, std::string_view elementId = {},
                      const nlohmann::json& parameters = nullptr);
  std::string FindElement(const Locator& locator);
  // Scrolls the element to the middle of the window.
  void CentreInView(const std::string& element);
  // Asks `check` (a script answering whether the element is clear to click)
  // again until it says so or `deadline` has passed; its last answer.
  bool AwaitClear(bool clear, const nlohmann::json& check,
                  std::chrono::steady_clock::time_point deadline);
  // The first match on the page as it is now, without the implicit wait.
  std::optional<std::string> FindNow(const Locator& locator);
  void SetImplicitWait(std::chrono::milliseconds wait);
  // The entries' elements, found in one script where they are there already,
  // what they hold and whether each is clear to click; `leadArmed` tells
  // whether the click guard expects the leading clear entries' clicks.
  std::vector<std::string> FindForm(const std::vector<FormEntry>& entries,
                                    std::vector<EntryState>& states, std::vector<bool>& clear,
                                    bool& leadArmed);
  // The entries as pointer clicks and keys where they are clear to click,
  // the rest with Element Send Keys and Element Click.
  void FillByPointer(const std::vector<FormEntry>& entries);
  // Waits, within the page-load timeout, for the page to have loaded
  // completely; throws browser::Error(Timeout) where it has not.
  void AwaitPageLoaded();
  // Entries [first, end) in one action, judged by their read-back; returns
  // where the guard stopped the action (end when it did not).
  size_t FillRun(const std::vector<FormEntry>& entries, const std::vector<std::string>& elements,
                 size_t first, size_t end, const std::vector<EntryState>* before);
  // ClickToNewPage, and with `onceLoaded` SendForm.
  void ClickLeavingPage(const Locator& locator, bool onceLoaded);
  // Waits for a document without the mark; false when the click guard stopped
  // the click instead, so that nothing reached the page.
  bool AwaitNewDocument(const std::string& mark);
  // Whether paced actions hold in this browser (ActionSelfCheck.h).
  bool PacedActionsHold();

  SessionSettings settings_;
  Waits waits_;
  // Declared in the order they are made; destroyed in reverse.
  std::optional<tavelune::platform::TempDir> profile_;
  std::unique_ptr<DriverProcess> driver_;
  std::unique_ptr<WebDriverClient> client_;
  std::string sessionId_;
  // Windows opened here and not yet switched to, with the place and size of
  // the window they were opened from.
  std::map<std::string, nlohmann::json> unplacedWindows_;
  // The window the session stands in, where known.
  std::string currentWindow_;
  unsigned long documentMarks_ = 0;
  // The look at paced actions failed when the session opened: every input
  // event is awaited instead, slower but not less sure.
  bool plainActions_ = false;
  bool closed_ = false;
};

}  // namespace browser
