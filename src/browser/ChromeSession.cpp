#include "browser/ChromeSession.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "browser/ActionSelfCheck.h"
#include "browser/DocumentMark.h"
#include "browser/DriverMessages.h"
#include "browser/HitTarget.h"
#include "browser/LocatorQuery.h"
#include "browser/PageLookup.h"
#include "browser/PageScripts.h"
#include "browser/PointerClick.h"
#include "browser/ProgramLocations.h"
#include "browser/SessionRequests.h"

namespace browser {
namespace {

using Json = nlohmann::json;

std::string StringMember(const Json& value, const char* key, Command command) {
  if (value.is_object() && value.contains(key) && value.at(key).is_string())
    return value.at(key).get<std::string>();
  throw Error(ErrorCode::ProtocolError,
              std::string(SpecOf(command).name) + ": the answer lacks \"" + key + "\"");
}

std::string StringValue(const Json& value, Command command) {
  if (value.is_string()) return value.get<std::string>();
  throw Error(ErrorCode::ProtocolError,
              std::string(SpecOf(command).name) + ": the answer is not a text");
}

// A form's wait for its page's load goes in parts, each well within the
// script timeout of Execute Script (W3C's default, 30 s, which we keep).
constexpr std::chrono::milliseconds kLoadWaitPart{10'000};

// How long one script may still wait for the page's load, up to `deadline`.
std::chrono::milliseconds LoadWaitUntil(std::chrono::steady_clock::time_point deadline) {
  return std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()),
                    std::chrono::milliseconds::zero(), kLoadWaitPart);
}

Error PageNotLoaded(const std::string& consequence) {
  return Error(ErrorCode::Timeout,
               "the page had not loaded completely within the page-load timeout; " + consequence);
}

// Runs `look` with the wait still left before `deadline` for as long as it
// answers nothing (the page still loading); then its answer. Past the
// deadline, PageNotLoaded with `consequence`.
template <typename Look>
auto OnceLoaded(std::chrono::steady_clock::time_point deadline, const char* consequence,
                Look&& look) {
  for (;;) {
    auto answer = look(LoadWaitUntil(deadline));
    if (answer) return *answer;
    if (std::chrono::steady_clock::now() >= deadline) throw PageNotLoaded(consequence);
  }
}

// Answers ChromeDriver may give while a page is being replaced; the read is
// harmless to repeat.
bool IsPassingNavigationError(ErrorCode code) {
  return code == ErrorCode::UnknownError || code == ErrorCode::JavascriptError ||
         code == ErrorCode::Timeout;
}

}  // namespace

std::unique_ptr<Session> OpenChromeSession(const SessionSettings& settings) {
  return ChromeSession::Open(settings);
}

std::unique_ptr<ChromeSession> ChromeSession::Open(const SessionSettings& settings) {
  tavelune::platform::SweepStaleTempDirs(kProfilePrefix);
  const auto chromedriver = FindChromeDriver(settings);
  const auto chrome = FindChrome(settings);
  std::unique_ptr<ChromeSession> session(new ChromeSession(settings));
  try {
    session->Start(chromedriver, chrome);
  } catch (const Error& error) {
    session->Close();
    if (error.code() == ErrorCode::StartFailed || error.code() == ErrorCode::DriverVersionMismatch)
      throw;
    throw Error(ErrorCode::StartFailed,
                std::string("Chromeを準備できません（") + error.what() + "）");
  } catch (const std::exception& error) {
    session->Close();
    throw Error(ErrorCode::StartFailed,
                std::string("Chromeを起動できません（") + error.what() + "）");
  }
  return session;
}

ChromeSession::ChromeSession(const SessionSettings& settings)
    : settings_(settings), waits_{settings.implicitWait, settings.pageLoadTimeout} {}

ChromeSession::~ChromeSession() { Close(); }

void ChromeSession::Start(const std::filesystem::path& chromedriver,
                          const std::optional<std::filesystem::path>& chrome) {
  profile_.emplace(kProfilePrefix);
  driver_ = std::make_unique<DriverProcess>(chromedriver);
  client_ = std::make_unique<WebDriverClient>(driver_->port());
  driver_->WaitUntilReady(*client_);
  CreateSession(chrome);
  Call(Command::SetWindowRect, {}, WindowSizeParameters(settings_));
  Call(Command::SetTimeouts, {}, TimeoutParameters(waits_.implicitWait, waits_.pageLoadTimeout));
  plainActions_ = !PacedActionsHold();
  Navigate("about:blank");
}

bool ChromeSession::PacedActionsHold() {
  try {
    Navigate(SelfCheckPageUrl());
    const Json found = Call(Command::ExecuteScript, {}, SelfCheckElementsScript());
    std::vector<std::string> elements;
    for (const Json& element : found.is_array() ? found : Json::array())
      elements.push_back(StringMember(element, kElementReferenceKey, Command::ExecuteScript));
    const std::vector<FormEntry> entries = SelfCheckEntries();
    if (elements.size() != entries.size()) return false;
    Call(Command::PerformActions, {}, FillActionsParameters(entries, elements, true));
    return SelfCheckPassed(Call(Command::ExecuteScript, {}, SelfCheckLogScript()));
  } catch (const Error&) {
    // Whatever stood in the way, plain actions do not depend on it.
    return false;
  }
}

void ChromeSession::CreateSession(const std::optional<std::filesystem::path>& chrome) {
  const Json parameters = NewSessionParameters(settings_, profile_->path(), chrome);
  try {
    const Json value = client_->Execute(Command::NewSession, {}, parameters,
                                        AnswerTimeLimit(Command::NewSession, waits_));
    sessionId_ = StringMember(value, "sessionId", Command::NewSession);
  } catch (const Error& error) {
    if (error.code() == ErrorCode::SessionNotCreated)
      if (const auto mismatch = ParseVersionMismatch(error.what()))
        throw Error(ErrorCode::DriverVersionMismatch, VersionMismatchText(*mismatch));
    throw Error(ErrorCode::StartFailed,
                std::string("Chromeを起動できません（") + error.what() + "）");
  }
}

Json ChromeSession::Call(Command command, std::string_view elementId, const Json& parameters) {
  if (closed_ || !client_)
    throw Error(ErrorCode::SessionClosed,
                std::string(SpecOf(command).name) + ": the browser session is closed");
  return client_->Execute(command, {sessionId_, elementId}, parameters,
                          AnswerTimeLimit(command, waits_));
}

std::string ChromeSession::FindElement(const Locator& locator) {
  NoteLocator(locator);
  const LocatorQuery query = ToLocatorQuery(locator);
  const Json value =
      Call(Command::FindElement, {}, Json{{"using", query.strategy}, {"value", query.selector}});
  return StringMember(value, kElementReferenceKey, Command::FindElement);
}

void ChromeSession::SetImplicitWait(std::chrono::milliseconds wait) {
  Call(Command::SetTimeouts, {}, TimeoutParameters(wait, waits_.pageLoadTimeout));
}

void ChromeSession::SetPageLoadTimeout(std::chrono::milliseconds timeout) {
  Call(Command::SetTimeouts, {}, TimeoutParameters(waits_.implicitWait, timeout));
  waits_.pageLoadTimeout = timeout;
}

void ChromeSession::Navigate(const std::string& url) {
  Call(Command::NavigateTo, {}, Json{{"url", url}});
}

void ChromeSession::Reload() { Call(Command::Refresh, {}, Json::object()); }

void ChromeSession::Type(const Locator& locator, const std::string& text) {
  const std::string element = FindElement(locator);
  Call(Command::ElementSendKeys, element, Json{{"text", text}});
}

void ChromeSession::CentreInView(const std::string& element) {
  Call(Command::ExecuteScript, {},
       Json{{"script", scripts::kCentreInView},
            {"args", Json::array({Json{{kElementReferenceKey, element}}})}});
}

bool ChromeSession::AwaitClear(bool clear, const Json& check,
                               std::chrono::steady_clock::time_point deadline) {
  while (!clear && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    clear = ClearToClick(Call(Command::ExecuteScript, {}, check));
  }
  return clear;
}

void ChromeSession::Click(const Locator& locator) {
  // Unlike a pointer action, Element Click mostly comes back with the page
  // it led to loaded (a form's submit may answer sooner: ClickToNewPage).
  // It scrolls only an element out of view, so one in view whose middle a
  // bar fixed at the window's foot covers (a few pixels of a shorter window
  // decide it) is refused: as a user would, the element is first scrolled
  // out from under it, or waited for while something else still covers it.
  const std::string element = FindElement(locator);
  const Json check = LoneClickCheckScript(element);
  const auto deadline = std::chrono::steady_clock::now() + waits_.implicitWait;
  if (!AwaitClear(ClearToClick(Call(Command::ExecuteScript, {}, check)), check, deadline))
    CentreInView(element);
  Call(Command::ElementClick, element);
}

void ChromeSession::Choose(const Locator& locator) {
  NoteLocator(locator);
  FillByPointer({ChoiceEntry(locator)});
}

void ChromeSession::Fill(const std::vector<FormEntry>& entries) {
  if (entries.empty()) return;
  // Every form filled here is sent, and so waits for its page's whole load
  // anyway; typed into before it, a page's late scripts may still reset or
  // replace the fields, or move them between the look and the keys. The
  // pointer's way waits in its look at the form.
  if (!FillsAsKeyActions(entries)) {
    AwaitPageLoaded();
    Session::Fill(entries);
    return;
  }
  FillByPointer(entries);
}

void ChromeSession::AwaitPageLoaded() {
  OnceLoaded(std::chrono::steady_clock::now() + waits_.pageLoadTimeout, "nothing was typed",
             [&](std::chrono::milliseconds wait) {
               return Call(Command::ExecuteScript, {}, LoadCompleteScript(wait)) == true
                          ? std::optional<bool>(true)
                          : std::nullopt;
             });
}

void ChromeSession::FillByPointer(const std::vector<FormEntry>& entries) {
  std::vector<EntryState> states;
  std::vector<bool> clear;
  bool leadArmed = false;
  const std::vector<std::string> elements = FindForm(entries, states, clear, leadArmed);
  for (const auto& [first, end] : FillRuns(entries, states)) {
    for (size_t i = first; i < end;) {
      if (!clear[i]) {
        // Element Send Keys and Element Click refuse an element that is
        // covered or not shown rather than act on another.
        NoteLocator(entries[i].locator);
        CentreInView(elements[i]);
        if (entries[i].text)
          Call(Command::ElementSendKeys, elements[i], Json{{"text", *entries[i].text}});
        else
          Call(Command::ElementClick, elements[i]);
        leadArmed = false;
        ++i;
        continue;
      }
      size_t runEnd = i;
      while (runEnd < end && clear[runEnd]) ++runEnd;
      const bool armed = i == 0 && leadArmed;
      leadArmed = false;
      const size_t stopped = FillRun(entries, elements, i, runEnd, armed ? &states : nullptr);
      // What the guard stopped got nothing of the action: it goes one by one.
      for (size_t k = stopped; k < runEnd; ++k) clear[k] = false;
      i = stopped;
    }
  }
}

size_t ChromeSession::FillRun(const std::vector<FormEntry>& entries,
                              const std::vector<std::string>& elements, size_t first, size_t end,
                              const std::vector<EntryState>* before) {
  const auto from = [first, end](const auto& all) {
    return std::vector(all.begin() + static_cast<long>(first),
                       all.begin() + static_cast<long>(end));
  };
  const auto runEntries = from(entries);
  const auto runElements = from(elements);
  // A later run's fields hold what the runs and entries before it typed.
  const std::vector<EntryState> runBefore =
      before ? from(*before)
             : EntryStates(Call(Command::ExecuteScript, {}, ArmedStateScript(runElements)),
                           runElements.size());
  Call(Command::PerformActions, {}, FillActionsParameters(runEntries, runElements, !plainActions_));
  const ReadBack after =
      ReadBackOf(Call(Command::ExecuteScript, {}, ReadBackScript(runElements)), runElements.size());
  const size_t reached = after.stoppedAt.value_or(runElements.size());
  const auto upTo = [reached](const auto& all) {
    return std::vector(all.begin(), all.begin() + static_cast<long>(reached));
  };
  CheckFilled(upTo(runEntries), upTo(runElements), upTo(runBefore), upTo(after.states));
  return first + reached;
}

std::vector<std::string> ChromeSession::FindForm(const std::vector<FormEntry>& entries,
                                                 std::vector<EntryState>& states,
                                                 std::vector<bool>& clear, bool& leadArmed) {
  const Json answer =
      OnceLoaded(std::chrono::steady_clock::now() + waits_.pageLoadTimeout, "nothing was typed",
                 [&](std::chrono::milliseconds wait) {
                   Json look = Call(Command::ExecuteScript, {}, FindFormScript(entries, wait));
                   return look == "loading" ? std::nullopt : std::optional<Json>(std::move(look));
                 });
  const auto found = FoundElements(answer, entries.size());
  std::vector<std::string> elements;
  bool lookedAgain = false;
  leadArmed = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (found[i].element) {
      elements.push_back(*found[i].element);
      states.push_back(found[i].state);
      clear.push_back(found[i].clear);
      continue;
    }
    // Not there yet (or a link text): Find Element waits for it as a lone
    // step would. Whether it is clear to click is looked at no more: Element
    // Click or Element Send Keys takes it.
    elements.push_back(FindElement(entries[i].locator));
    states.push_back({});
    clear.push_back(false);
    lookedAgain = true;
  }
  // The page may have moved on while Find Element waited: read every entry
  // again (which disarms the guard; the first run arms it anew).
  if (lookedAgain) {
    states = ReadBackOf(Call(Command::ExecuteScript, {}, ReadBackScript(elements)), entries.size())
                 .states;
    leadArmed = false;
  }
  return elements;
}

void ChromeSession::ClickToNewPage(const Locator& locator) { ClickLeavingPage(locator, false); }

void ChromeSession::SendForm(const Locator& locator) { ClickLeavingPage(locator, true); }

void ChromeSession::ClickLeavingPage(const Locator& locator, bool onceLoaded) {
  // Marked in the same script that looks at the element: whatever the click
  // starts, the old document keeps the mark until a new one has replaced it.
  const std::string mark = std::to_string(++documentMarks_);
  const auto loadDeadline = std::chrono::steady_clock::now() + waits_.pageLoadTimeout;
  const std::string element = FindElement(locator);
  const ClickCheck check =
      OnceLoaded(loadDeadline, "the form was not sent", [&](std::chrono::milliseconds wait) {
        std::optional<std::chrono::milliseconds> loadWait;
        if (onceLoaded) loadWait = wait;
        const ClickCheck look = ClickCheckOf(
            Call(Command::ExecuteScript, {}, ClickCheckScript(element, mark, loadWait)));
        return look == ClickCheck::Loading ? std::nullopt : std::optional<ClickCheck>(look);
      });
  bool clear = check == ClickCheck::Clear;
  const auto deadline = std::chrono::steady_clock::now() + waits_.implicitWait;
  for (;;) {
    // Something lies over the element or it still moves (a suggest list, a
    // banner): as a user would, wait for it to be clear, within the implicit
    // wait; only then does Element Click say that something else would take it.
    clear = AwaitClear(clear, ClickCheckScript(element, mark), deadline);
    try {
      // The page change is awaited below, so the quicker pointer click will do
      // where nothing lies over the element; else Element Click, which refuses
      // a covered element before it sends anything.
      if (clear) {
        Call(Command::PerformActions, {}, PointerClickParameters(element, !plainActions_));
      } else {
        CentreInView(element);
        Call(Command::ElementClick, element);
      }
    } catch (const Error& error) {
      if (PointerClickWasNotDispatched(error.code()) ||
          error.code() == ErrorCode::ElementClickIntercepted)
        throw;
      throw ClickSentError(error.code(), error.what());
    }
    bool replaced = false;
    try {
      replaced = AwaitNewDocument(mark);
    } catch (const Error& error) {
      throw ClickSentError(error.code(), error.what());
    }
    if (replaced) return;
    // The page moved between the look and the press (a banner's beat, a late
    // font, the window's own bars coming in) and the guard stopped the click
    // before any of it reached the page: nothing was sent, so the element is
    // looked at and clicked again, as a user clicks again where the button now is.
    if (std::chrono::steady_clock::now() >= deadline)
      throw Error(ErrorCode::ElementClickIntercepted,
                  "the element moved or was covered at the click; the click was stopped before "
                  "anything reached the page");
    clear = false;
  }
}

bool ChromeSession::AwaitNewDocument(const std::string& mark) {
  // ChromeDriver may answer a click before the navigation it started has
  // replaced the page, and a page may post its form some time after the
  // click: until the mark has gone, the document shown is still the old one.
  const auto deadline = std::chrono::steady_clock::now() + waits_.pageLoadTimeout;
  for (;;) {
    try {
      switch (DocumentStateOf(Call(Command::ExecuteScript, {}, DocumentMarkedScript(mark)))) {
        case DocumentState::Replaced:
          return true;
        case DocumentState::ClickStopped:
          return false;
        case DocumentState::Marked:
          break;
      }
    } catch (const Error& error) {
      if (!IsPassingNavigationError(error.code())) throw;
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw Error(ErrorCode::Timeout, "no new document replaced the page after the click");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ChromeSession::Text(const Locator& locator) {
  const std::string element = FindElement(locator);
  const Json value = Call(Command::GetElementText, element);
  if (!value.is_string())
    throw Error(ErrorCode::ProtocolError, "Get Element Text: the answer is not a text");
  return value.get<std::string>();
}

std::optional<std::string> ChromeSession::ValueNow(const Locator& locator) {
  NoteLocator(locator);
  return FieldValue(Call(Command::ExecuteScript, {}, ValueNowScript(locator)));
}

std::string ChromeSession::PageText() {
  return VisibleText(Call(Command::ExecuteScript, {}, PageTextScript()));
}

std::optional<std::string> ChromeSession::FindNow(const Locator& locator) {
  NoteLocator(locator);
  // Find Elements also waits the implicit wait for a first match.
  SetImplicitWait(std::chrono::milliseconds::zero());
  Json found;
  try {
    const LocatorQuery query = ToLocatorQuery(locator);
    found =
        Call(Command::FindElements, {}, Json{{"using", query.strategy}, {"value", query.selector}});
  } catch (...) {
    SetImplicitWait(waits_.implicitWait);
    throw;
  }
  SetImplicitWait(waits_.implicitWait);
  if (!found.is_array())
    throw Error(ErrorCode::ProtocolError, "Find Elements: the answer is not a list");
  if (found.empty()) return std::nullopt;
  return StringMember(found.front(), kElementReferenceKey, Command::FindElements);
}

bool ChromeSession::IsPresent(const Locator& locator) { return FindNow(locator).has_value(); }

std::vector<bool> ChromeSession::ArePresent(const std::vector<Locator>& locators) {
  const auto looked =
      Presence(Call(Command::ExecuteScript, {}, PresenceScript(locators)), locators.size());
  std::vector<bool> present;
  for (size_t i = 0; i < locators.size(); ++i)
    present.push_back(looked[i] ? *looked[i] : IsPresent(locators[i]));
  return present;
}

std::string ChromeSession::CurrentUrl() {
  const Json value = Call(Command::GetCurrentUrl);
  if (!value.is_string())
    throw Error(ErrorCode::ProtocolError, "Get Current URL: the answer is not a text");
  return value.get<std::string>();
}

std::string ChromeSession::Title() {
  const Json value =
      Call(Command::ExecuteScript, {}, Json{{"script", scripts::kTitle}, {"args", Json::array()}});
  if (!value.is_string())
    throw Error(ErrorCode::ProtocolError, "Execute Script: the title is not a text");
  return value.get<std::string>();
}

std::string ChromeSession::WindowHandle() {
  currentWindow_ = StringValue(Call(Command::GetWindowHandle), Command::GetWindowHandle);
  return currentWindow_;
}

std::string ChromeSession::NewWindow() {
  const Json rect = Call(Command::GetWindowRect);
  // A window, not a tab: a background tab is hidden, and Chrome holds back
  // the timers and the painting of a hidden page.
  const std::string handle = StringMember(Call(Command::NewWindow, {}, Json{{"type", "window"}}),
                                          "handle", Command::NewWindow);
  unplacedWindows_[handle] = rect;
  return handle;
}

void ChromeSession::SwitchToWindow(const std::string& handle) {
  // Only this session's commands change its window: a switch to the one it
  // stands in would cost the start a round trip for nothing.
  if (!handle.empty() && handle == currentWindow_) return;
  currentWindow_.clear();
  Call(Command::SwitchToWindow, {}, Json{{"handle", handle}});
  currentWindow_ = handle;
  const auto unplaced = unplacedWindows_.find(handle);
  if (unplaced == unplacedWindows_.end()) return;
  const Json rect = unplaced->second;
  unplacedWindows_.erase(unplaced);
  // Chrome puts a new window where it likes: it gets the place of the one
  // it was opened from, out of sight like it, and the same room for a page.
  Json placed = Json::object();
  for (const char* key : {"x", "y", "width", "height"})
    if (rect.is_object() && rect.contains(key) && rect.at(key).is_number_integer())
      placed[key] = rect.at(key);
  Call(Command::SetWindowRect, {}, placed);
}

void ChromeSession::CloseWindow() {
  currentWindow_.clear();
  Call(Command::CloseWindow);
}

void ChromeSession::Close() noexcept {
  if (closed_) return;
  closed_ = true;
  try {
    if (client_ && !sessionId_.empty() && driver_ && driver_->IsRunning())
      client_->Execute(Command::DeleteSession, {sessionId_, {}}, nullptr,
                       AnswerTimeLimit(Command::DeleteSession, waits_));
  } catch (...) {
    // Chrome or ChromeDriver may be gone already; stopping the tree ends the rest.
  }
  client_.reset();
  if (driver_) driver_->Stop();
  if (profile_) profile_->Remove();
}

}  // namespace browser
