// The race at the start second: from the start time of a timed cross order to
// the practice site's receipt of the sell and of the buy, through the engine,
// alternating round by round with a plain script of the same page steps
// (find, then act, the default page-load strategy, nothing else) sent through
// the bare WebDriver client. Times come from the site's request log and
// ledger; each round also compares what the site received from both.
//
//   critical_path [--rounds N] [--lead S] [--modes headless,window]
//                 [--profiles light,realistic,heavy,heavy_uncached] [--trace]
//                 [--strategy normal|eager|none] [--extra-args A,B]
//
// "window" is the product's own set-up (an off-screen window) and needs a
// display: run under xvfb-run. Run by hand; see README.md for the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "browser/ChromeSession.h"
#include "browser/LocatorQuery.h"
#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "engine/session/Log.h"
#include "platform/TempDir.h"
#include "platform/Time.h"
#include "platform/User.h"
#include "practice/PracticeSite.h"
#include "site/PageModel.h"

namespace {

using namespace std::chrono;
using Json = nlohmann::json;
using browser::Command;
namespace loc = tavelune::locators;

// Both sides order this stock and count: OrderParam hands them to the engine and PlainCrossOrder
// types them. They have to stay shared, because RunSetting compares the two ledgers for equality.
constexpr const char* kStock = "1001";
constexpr const char* kCount = "100";
// The fixed key under which the WebDriver standard wraps an element reference; PlainSteps::Find
// reads the element's id from it.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";
// Searched for inside the engine's log lines. OnLogLine takes its CPU reading at this text, and
// EngineRound uses it with kLoginLine to see whether the login came first, so a change to the
// engine's wording makes every engine round count as failed.
constexpr const char* kStartLine = "開始時間になりました";
constexpr const char* kLoginLine = "OK:SMBC日興証券へログイン成功";

// Arguments that keep Chromium quiet on a closed network; both sides get them.
const std::vector<std::string> kQuietArguments{"--no-first-run", "--disable-background-networking",
                                               "--disable-component-update", "--disable-sync"};
const std::vector<std::string> kHeadlessArguments{"--headless=new", "--disable-gpu"};

enum class Mode { Headless, Window };
const char* ModeName(Mode mode) { return mode == Mode::Headless ? "headless" : "window"; }

// How the practice site is set for a profile: its pages' weight and the
// time its servers take over each page.
struct Profile {
  const char* name;
  const char* pageWeight;
  int serverTimeMs;
};
// The only names --profiles accepts. "realistic" joins the heavy pages to 150 ms of server time;
// the others add no server time.
constexpr Profile kProfiles[] = {{"light", "light", 0},
                                 {"realistic", "heavy", 150},
                                 {"heavy", "heavy", 0},
                                 {"heavy_uncached", "heavy_uncached", 0}};

// Returns a pointer into the constant table, or null for an unknown name. ReadOptions turns
// unknown names away, which is why ResetSite and RunSetting dereference the result without a test.
const Profile* FindProfile(const std::string& name) {
  for (const Profile& profile : kProfiles)
    if (name == profile.name) return &profile;
  return nullptr;
}

// The engine's medians at most these fractions of the baseline's; 0: no target.
struct Targets {
  double sell = 0;
  double buy = 0;
  double firstMs = 0;  // the first request after the start, in milliseconds
};

// With 0.35 for the sell, a baseline median of 400 ms allows the engine 140 ms. Profiles not named
// here get zeros: their ratios are printed but not judged, while the orders must still agree.
Targets TargetsOf(const std::string& profile) {
  if (profile == "light") return {0.35, 0.5, 30};
  if (profile == "realistic") return {0.5, 0.5, 0};
  return {};
}

struct Options {
  int rounds = 5;
  // The engine has to open its browser and log in within this time. The baseline logs in first and
  // then waits only half of it.
  int leadSeconds = 10;
  std::vector<Mode> modes;
  std::vector<std::string> profiles{"light", "realistic", "heavy_uncached"};
  bool trace = false;
  // Experiments on the engine's side only: a page-load strategy and Chrome
  // arguments in place of, or beside, the product's.
  std::optional<std::string> strategy;
  std::vector<std::string> extraArguments;
};

struct Round {
  std::string who;
  bool ok = false;
  // The first reason the round does not count. ReadSite rejects a round whose note is already set,
  // so a caller that finds a fault must write it before calling ReadSite.
  std::string note;
  double firstMs = 0, sellMs = 0, buyMs = 0;
  double cpuAfterStartMs = 0, cpuRoundMs = 0;
  int requestsAfterStart = 0;         // page requests from the start until the buy was accepted
  std::vector<std::string> requests;  // "METHOD path", the whole round
  // Compared as a whole between the two sides, so a field that changes from one round to the next
  // must be erased in ReadSite.
  Json orders;                        // ledger entries without time and number
};

// Empty pieces are dropped: "a,,b" gives "a" and "b". A Chrome argument that itself holds a comma
// would arrive as two.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Returns nothing for an unknown flag, profile or mode, and main then prints the usage. A repeated
// --modes adds to the list, while a repeated --profiles or --extra-args replaces it.
std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  bool modesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag that needs a value but stands last matches no branch below and ends in the final
    // else, as an unknown flag does.
    const bool hasValue = i + 1 < argc;
    if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--strategy" && hasValue) {
      options.strategy = argv[++i];
    } else if (arg == "--extra-args" && hasValue) {
      options.extraArguments = Split(argv[++i]);
    } else if (arg == "--rounds" && hasValue) {
      // atoi gives 0 for text that is not a number, which is raised to one round here.
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--lead" && hasValue) {
      // At least 3, so that the baseline's half, in whole seconds, is still 1.
      options.leadSeconds = std::max(3, std::atoi(argv[++i]));
    } else if (arg == "--profiles" && hasValue) {
      options.profiles = Split(argv[++i]);
      for (const auto& name : options.profiles)
        if (!FindProfile(name)) return std::nullopt;
    } else if (arg == "--modes" && hasValue) {
      modesGiven = true;
      for (const auto& name : Split(argv[++i])) {
        if (name == "headless")
          options.modes.push_back(Mode::Headless);
        else if (name == "window")
          options.modes.push_back(Mode::Window);
        else
          return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  // Window mode joins the default only where DISPLAY is set, since that browser needs a display to
  // open on.
  if (!modesGiven) {
    options.modes.push_back(Mode::Headless);
    if (std::getenv("DISPLAY")) options.modes.push_back(Mode::Window);
  }
  return options;
}

// The product's own session settings, as the rehearsal build makes them,
// with the mode's extra arguments.
browser::SessionSettings WithModeArguments(browser::SessionSettings settings, Mode mode) {
  // The settings came in by value, so the caller's copy does not gain these arguments.
  for (const auto& argument : kQuietArguments) settings.chromeArguments.push_back(argument);
  if (mode == Mode::Headless)
    for (const auto& argument : kHeadlessArguments) settings.chromeArguments.push_back(argument);
  return settings;
}

// What a plain script would start Chrome with: the product's window position
// and size and its implicit wait, nothing more.
browser::SessionSettings BaselineSettings(Mode mode) {
  browser::SessionSettings settings;
  settings.chromeArguments = {"--window-position=-2400,-2400"};
  // The constant with HEIGHT in its name is the width, and the one with VERTICAL is the height.
  settings.windowWidth = tavelune::WINDOW_SIZE_HEIGHT;
  settings.windowHeight = tavelune::WINDOW_SIZE_VERTICAL;
  // The plain script has no waits of its own: after a click that loads a page, this wait lets the
  // next Find hold on until its element appears.
  settings.implicitWait = tavelune::SMBC_WEB_WAIT_TIME;
  // Chromium refuses to start as root with its sandbox on.
  if (tavelune::platform::RunningAsRoot()) settings.chromeArguments.push_back("--no-sandbox");
  settings.acceptInsecureCerts = true;
  return WithModeArguments(settings, mode);
}

// Microseconds since the Unix epoch on the machine's clock, the scale on which the site's time_us
// is compared with the start.
long long SystemMicros() {
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

double Millis(microseconds duration) { return double(duration.count()) / 1000.0; }

// Times of the round from the site's records, relative to the start.
void ReadSite(practice::Site& site, long long startUs, Round& round) {
  round.orders = Json::array();
  bool sell = false, buy = false;
  long long buyUs = 0;
  // Each entry is a copy, so the erasures below leave the site's ledger as it was.
  for (Json order : site.Ledger()) {
    const long long at = order.at("time_us").get<long long>();
    const std::string kind = order.at("kind").get<std::string>();
    // Only the first order of each kind sets a time. With the start at 5,000,000 and the sell at
    // 5,412,300, sellMs is 412.3. A second sell stays in round.orders and fails the count of two
    // below.
    if (kind == "sell" && !sell) sell = true, round.sellMs = double(at - startUs) / 1000.0;
    if (kind == "buy" && !buy) buy = true, round.buyMs = double(at - startUs) / 1000.0, buyUs = at;
    // These differ in every round, even for equal orders, and would make the comparison between
    // the sides fail each time.
    order.erase("time_us");
    order.erase("local_time");
    order.erase("order_no");
    round.orders.push_back(order);
  }
  bool first = false;
  for (const Json& request : site.Requests()) {
    round.requests.push_back(request.at("method").get<std::string>() + " " +
                             request.at("path").get<std::string>());
    const long long at = request.at("time_us").get<long long>();
    // Requests before the start stay in the round's list but count neither for firstMs nor for
    // requestsAfterStart.
    if (at < startUs) continue;
    // A round whose login page comes after the start measures the login too.
    if (request.at("path") == loc::kLoginPath && round.note.empty())
      round.note = "logged in after the start (raise --lead)";
    // Without an accepted buy there is no end point, so every request after the start counts.
    if (!buy || at <= buyUs) ++round.requestsAfterStart;
    if (!first) {
      first = true;
      round.firstMs = double(at - startUs) / 1000.0;
    }
  }
  // A round enters the medians only with a request after the start, exactly one sell and one buy,
  // and no note from the caller or from the loop above.
  round.ok =
      first && sell && buy && round.orders.size() == 2 && round.firstMs >= 0 && round.note.empty();
  // An earlier note is kept, because it names the cause more closely than the missing orders do.
  if (!round.ok && round.note.empty()) round.note = "the site did not receive one sell and one buy";
}

// Runs single rounds of either side against one practice site. The constructor hooks the engine's
// process-wide state (site address, clock, log listener) to members of this object, so there can
// be only one Bench at a time and it must outlive every job. A round resets the site, runs its
// side, then has ReadSite turn the site's records into a Round.
class Bench {
 public:
  explicit Bench(const Options& options) : options_(options) {
    site_.Start(0);
    tavelune::SetSiteBaseUrl(site_.BaseUrl());
    tavelune::SetEngineClock(&clock_);
    // Taken once, before any round replaces the engine's settings. Each round adds its mode's
    // arguments to a copy of this, so they do not pile up and a headless round leaves nothing
    // behind for a window round.
    productSettings_ = tavelune::EngineSessionSettings();
    if (options.strategy) productSettings_.pageLoadStrategy = *options.strategy;
    for (const auto& argument : options.extraArguments)
      productSettings_.chromeArguments.push_back(argument);
    // The engine's account file and the baseline's login form both use this first account of the
    // default state, so both sides trade as the same customer.
    const Json account = practice::DefaultState().at("accounts").at(0);
    tradingPassword_ = account.at("trading_password").get<std::string>();
    branch_ = account.at("branch").get<std::string>();
    accountNumber_ = account.at("account").get<std::string>();
    loginPassword_ = account.at("login_password").get<std::string>();
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before any job runs. The inner pairs each begin with a string, which makes nlohmann build an
    // object and not an array.
    std::ofstream(work_.path() / "smbc_info.json", std::ios::binary) << Json{
        {"Shiten_No", branch_},
        {"Kouza_no", accountNumber_},
        {"PassWard", loginPassword_},
        {"Tori_PassWard", tradingPassword_}}.dump();
    // This holds for the whole process: from here on relative paths resolve in the temporary
    // directory.
    std::filesystem::current_path(work_.path());
    tavelune::SetLogListener([this](const std::string& line) { OnLogLine(line); });
  }
  ~Bench() {
    // The listener and the opener call into this object, so both are detached before the session
    // is closed and before the members go.
    tavelune::SetLogListener(nullptr);
    tavelune::SetSessionOpener(nullptr);
    tavelune::CloseSession();
    tavelune::SetEngineClock(nullptr);
    // Leaves the temporary directory while work_ still exists, since some systems refuse to remove
    // a process's current directory.
    std::filesystem::current_path(work_.path().parent_path());
  }

  Round EngineRound(Mode mode, const std::string& profile);
  Round BaselineRound(Mode mode, const std::string& profile);

 private:
  // Starts from the full default state each time, so orders from the last round do not change the
  // holdings the next one sees.
  void ResetSite(const std::string& profile) {
    Json state = practice::DefaultState();
    state["page_weight"] = FindProfile(profile)->pageWeight;
    state["server_time_ms"] = FindProfile(profile)->serverTimeMs;
    site_.SetState(state);
    site_.SetFaults(Json::object());
    // ReadSite takes the whole ledger and request log as belonging to one round, so they must be
    // emptied before it begins.
    site_.ClearRecords();
  }
  void OnLogLine(const std::string& line) {
    lines_.push_back(line);
    // The reading is of the calling thread, so it fits EngineRound's other CPU readings only when
    // the engine logs this line on the thread that runs the job.
    if (line.find(kStartLine) != std::string::npos)
      cpuAtStart_ = tavelune::platform::CurrentThreadCpuTime();
  }
  void OpenTracedSessions(Mode mode);
  void PrintTrace(long long startUs);
  void PlainCrossOrder(browser::ChromeSession& session);

  Options options_;
  tavelune::platform::TempDir work_{"tavelune-bench-"};
  practice::Site site_;
  // A Tuesday in service hours, whenever the benchmark runs.
  tavelune::ShiftedClock clock_{*tavelune::MakeLocalTime(2024, 3, 5, 10, 0, 0)};
  browser::SessionSettings productSettings_;
  std::string branch_, accountNumber_, loginPassword_, tradingPassword_;
  std::vector<std::string> lines_;
  // Zero stands for "no start line seen"; EngineRound then reports 0 ms of CPU after the start.
  microseconds cpuAtStart_{};
  std::vector<std::pair<long long, std::string>> trace_;  // site-clock microseconds, command
};

// Called in each engine round, as the settings depend on the mode. Without --trace it clears the
// opener, leaving the engine to open its session itself; with it, the engine gets a session opened
// here whose client reports each trace line to trace_.
void Bench::OpenTracedSessions(Mode mode) {
  trace_.clear();
  if (!options_.trace) {
    tavelune::SetSessionOpener(nullptr);
    return;
  }
  // Captured by value below, because the opener runs during the job, after this function has
  // returned.
  const auto settings = WithModeArguments(productSettings_, mode);
  tavelune::SetSessionOpener([this, settings]() -> std::unique_ptr<browser::Session> {
    auto session = browser::ChromeSession::Open(settings);
    session->client().SetTrace(
        [this](const std::string& line) { trace_.emplace_back(SystemMicros(), line); });
    return session;
  });
}

// Prints the client's commands first and the site's requests after them, as two lists and not
// merged by time. Both begin two seconds before the start, so an entry 1.5 s early shows as
// -1500.0 ms.
void Bench::PrintTrace(long long startUs) {
  for (const auto& [at, line] : trace_)
    if (at >= startUs - 2'000'000)
      std::printf("    %+9.1f ms  %s\n", double(at - startUs) / 1000.0, line.c_str());
  for (const Json& request : site_.Requests()) {
    const long long at = request.at("time_us").get<long long>();
    if (at >= startUs - 2'000'000)
      std::printf("    %+9.1f ms  site: %s %s\n", double(at - startUs) / 1000.0,
                  request.at("method").get<std::string>().c_str(),
                  request.at("path").get<std::string>().c_str());
  }
}

// The start is passed as separate fields down to the second, with no year and no fraction, so the
// caller must give a whole second.
Param OrderParam(tavelune::LocalTime start) {
  const auto f = tavelune::SplitLocalTime(start);
  return Param{{"-I_STOCKCODE-", std::string(kStock)},
               {"-I_STOCKNUM-", std::string(kCount)},
               {"-C_PERIOD-", std::string("当日中")},
               {"-C_EXECOND-", std::string("寄付")},
               {"-C_ORDER-", std::string("成行")},
               {"-C_KOUZA-", std::string("一般口座")},
               {"-C_OPT1-", false},
               {"-C_OPT2-", true},
               {"-I_STR_MONTH-", std::to_string(f.month)},
               {"-I_STR_DAY-", std::to_string(f.day)},
               {"-I_STR_HOUR-", std::to_string(f.hour)},
               {"-I_STR_MIN-", std::to_string(f.minute)},
               {"-I_STR_SEC-", std::to_string(f.second)}};
}

Round Bench::EngineRound(Mode mode, const std::string& profile) {
  ResetSite(profile);
  tavelune::SetEngineSessionSettings(WithModeArguments(productSettings_, mode));
  OpenTracedSessions(mode);
  // Set anew for every job, so that the flags an earlier round left behind do not steer this one.
  Smbc_SetLoginFlag(false);
  Smbc_SetExceptFlag(false);
  Smbc_SetExeFlag(true);
  lines_.clear();
  cpuAtStart_ = {};

  // Rounded up to a whole second, so the true lead is up to a second longer. With a lead of 10 at
  // 10:00:03.250 the sum is 10:00:13.250 and the start 10:00:14, 10.75 s away.
  const auto start = ceil<seconds>(clock_.Now() + seconds(options_.leadSeconds));
  // The engine runs on the shifted clock but the site stamps its records with machine time. The
  // time left until the start is the same on both, so it is added to the machine's clock: 10.75 s
  // left adds 10,750,000.
  const long long startUs = SystemMicros() + (start - clock_.Now()).count();
  const auto cpuBefore = tavelune::platform::CurrentThreadCpuTime();
  // Runs the whole job on this thread; the CPU readings on either side rely on that.
  Smbc_ExeJob(OrderParam(start));
  const auto cpuAfter = tavelune::platform::CurrentThreadCpuTime();
  // Comes after the last CPU reading, so closing the browser is not charged to the engine. The
  // next engine round has to open a session and log in again.
  tavelune::CloseSession();

  Round round;
  round.who = "engine";
  round.cpuRoundMs = Millis(cpuAfter - cpuBefore);
  round.cpuAfterStartMs = cpuAtStart_.count() ? Millis(cpuAfter - cpuAtStart_) : 0;
  // Finds the first login line and, below, the first start line. Their positions in the log give
  // the order, so a login found behind the start means the lead was too short and the round
  // measured the login as well.
  const auto login = std::find_if(lines_.begin(), lines_.end(), [](const std::string& line) {
    return line.find(kLoginLine) != std::string::npos;
  });
  const auto started = std::find_if(lines_.begin(), lines_.end(), [](const std::string& line) {
    return line.find(kStartLine) != std::string::npos;
  });
  if (login == lines_.end() || started == lines_.end() || login > started)
    round.note = "not logged in before the start (raise --lead)";
  // Must follow the note above, which ReadSite uses to reject the round.
  ReadSite(site_, startUs, round);
  if (options_.trace) PrintTrace(startUs);
  return round;
}

// The plain script: every step finds its element, then acts on it.
class PlainSteps {
 public:
  explicit PlainSteps(browser::ChromeSession& session) : session_(session) {}

  // Looks the element up anew for every step and keeps no reference, since a reference goes stale
  // once its page is replaced. Each Click, Type or Text therefore costs two round trips to the
  // driver.
  std::string Find(const browser::Locator& locator) {
    const auto query = browser::ToLocatorQuery(locator);
    const Json found =
        Send(Command::FindElement, {}, Json{{"using", query.strategy}, {"value", query.selector}});
    return found.at(kElementKey).get<std::string>();
  }
  void Click(const browser::Locator& locator) { Send(Command::ElementClick, Find(locator)); }
  void Type(const browser::Locator& locator, const std::string& text) {
    Send(Command::ElementSendKeys, Find(locator), Json{{"text", text}});
  }
  std::string Text(const browser::Locator& locator) {
    return Send(Command::GetElementText, Find(locator)).get<std::string>();
  }
  void Navigate(const std::string& url) { Send(Command::NavigateTo, {}, Json{{"url", url}}); }

 private:
  // The element stays empty for commands that address none, such as Find and Navigate. Each
  // command gets up to 90 seconds.
  Json Send(Command command, const std::string& element = {}, const Json& parameters = nullptr) {
    return session_.client().Execute(command, {session_.sessionId(), element}, parameters,
                                     seconds(90));
  }
  browser::ChromeSession& session_;
};

// Expects to start on the logged-in page with the search field. It looks up the stock, sells, then
// buys; the choices made in both forms must give the same ledger entries as OrderParam does, or
// the round counts as different.
void Bench::PlainCrossOrder(browser::ChromeSession& session) {
  PlainSteps page(session);
  page.Type(loc::kSearchInput, kStock);
  page.Click(loc::kSearchButton);
  page.Click(loc::kSearchResultLink);
  // Reads the holding as a plain script would before selling. A text without "1,200" throws, and
  // BaselineRound turns that into the round's note.
  const std::string inventory = page.Text(loc::kInventorySpan);
  if (inventory.find("1,200") == std::string::npos)
    throw std::runtime_error("unexpected inventory");

  page.Click(loc::kOrderMenuLink);
  page.Click(loc::kNewSellLink);
  page.Type(loc::kSellStockCode, kStock);
  page.Click(loc::kSellGeneralMargin);
  page.Type(loc::kQuantityField, kCount);
  page.Click(loc::kConditionAtOpen);
  page.Click(loc::kValidityPeriod);
  page.Click(loc::kGeneralAccount);
  page.Click(loc::kConfirmOrderButton);
  page.Type(loc::kTradingPasswordField, tradingPassword_);
  page.Click(loc::kOrderSubmit);

  // The buy begins from the page that follows the sell, so this Find also waits for the sell's
  // answer to load.
  page.Click(loc::kOrderMenuLink);
  page.Click(loc::kNewBuyLink);
  page.Type(loc::kBuyStockCodeField, kStock);
  page.Click(loc::kBuyRepaymentTerm);
  page.Type(loc::kQuantityField, kCount);
  page.Click(loc::kMarketOrder);
  page.Click(loc::kConditionAtOpen);
  page.Click(loc::kValidityPeriod);
  page.Click(loc::kGeneralAccount);
  page.Click(loc::kConfirmOrderButton);
  page.Type(loc::kTradingPasswordField, tradingPassword_);
  page.Click(loc::kOrderSubmit);
  // The receipt has loaded before the script ends, as for the engine.
  page.Find(loc::kOrderMenuLink);
}

Round Bench::BaselineRound(Mode mode, const std::string& profile) {
  ResetSite(profile);
  Round round;
  round.who = "baseline";
  // Stays 0 when the script fails before a start is chosen. The times then mean nothing, but the
  // note set in the catch keeps the round out of the medians.
  long long startUs = 0;
  const auto cpuBefore = tavelune::platform::CurrentThreadCpuTime();
  microseconds cpuAtStart{};
  try {
    auto session = browser::ChromeSession::Open(BaselineSettings(mode));
    PlainSteps page(*session);
    page.Navigate(site_.BaseUrl() + loc::kLoginPath);
    page.Type(loc::kBranchField, branch_);
    page.Type(loc::kAccountField, accountNumber_);
    page.Type(loc::kPasswordField, loginPassword_);
    page.Click(loc::kLoginSubmitClass);
    // The search field shows that the login went through. Only then is the start chosen, so a slow
    // login cannot run past it.
    page.Find(loc::kSearchInput);

    // Half the lead in whole seconds, 10 giving 5 and 3 giving 1, then rounded up to a full
    // second. The script uses the machine's clock directly, so its start needs no conversion to
    // compare with the site's times.
    const auto start = ceil<seconds>(system_clock::now() + seconds(options_.leadSeconds / 2));
    startUs = duration_cast<microseconds>(start.time_since_epoch()).count();
    std::this_thread::sleep_until(start);
    cpuAtStart = tavelune::platform::CurrentThreadCpuTime();
    PlainCrossOrder(*session);
    session->Close();
  } catch (const std::exception& error) {
    // A failed script does not end the benchmark: the round is still printed, with this reason,
    // and makes its setting miss the targets.
    round.note = std::string("the script failed: ") + error.what();
  }
  const auto cpuAfter = tavelune::platform::CurrentThreadCpuTime();
  round.cpuRoundMs = Millis(cpuAfter - cpuBefore);
  round.cpuAfterStartMs = cpuAtStart.count() ? Millis(cpuAfter - cpuAtStart) : 0;
  ReadSite(site_, startUs, round);
  return round;
}

// Sorts its own copy. {3, 1, 2} gives 2 and {4, 1, 3, 2} gives 2.5; an empty list gives 0, which
// RunSetting treats as no measurement.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Medians {
  double first, sell, buy, requests, cpuAfterStart, cpuRound;
  int rounds;
};

// Uses only rounds marked ok. All the lists grow together, so the size of one is the number of
// rounds used.
Medians MediansOf(const std::vector<Round>& rounds, const std::string& who) {
  std::vector<double> first, sell, buy, requests, cpuAfter, cpuRound;
  for (const Round& round : rounds)
    if (round.who == who && round.ok) {
      first.push_back(round.firstMs);
      sell.push_back(round.sellMs);
      buy.push_back(round.buyMs);
      requests.push_back(round.requestsAfterStart);
      cpuAfter.push_back(round.cpuAfterStartMs);
      cpuRound.push_back(round.cpuRoundMs);
    }
  return {Median(first),
          Median(sell),
          Median(buy),
          Median(requests),
          Median(cpuAfter),
          Median(cpuRound),
          static_cast<int>(first.size())};
}

void PrintRound(int number, const Round& round, const char* same) {
  std::printf("%5d  %-8s %9.1f %9.1f %9.1f %5d %12.1f %10.1f  %-4s %s\n", number, round.who.c_str(),
              round.firstMs, round.sellMs, round.buyMs, round.requestsAfterStart,
              round.cpuAfterStartMs, round.cpuRoundMs, same, round.note.c_str());
  // Shows each round as it ends, even when the output goes to a pipe or file.
  std::fflush(stdout);
}

void PrintMedians(const char* who, const Medians& medians) {
  std::printf("%5s  %-8s %9.1f %9.1f %9.1f %5.1f %12.1f %10.1f  (%d rounds)\n", "med", who,
              medians.first, medians.sell, medians.buy, medians.requests, medians.cpuAfterStart,
              medians.cpuRound, medians.rounds);
}

// Whether `ratio` meets `limit` (0: no target), said in one line.
bool Judge(const char* what, double ratio, double limit) {
  // Without a limit even a ratio of 0 passes here; RunSetting separately requires usable rounds on
  // both sides.
  if (limit <= 0) {
    std::printf("%s accepted: engine %.2f of the baseline's median (no target)\n", what, ratio);
    return true;
  }
  std::printf("%s accepted: engine %.2f of the baseline's median (target at most %.2f)\n", what,
              ratio, limit);
  // A ratio of 0 means a median was missing, so it fails instead of passing as very fast. With a
  // limit of 0.35, 0.34 passes and 0.36 does not.
  return ratio > 0 && ratio <= limit;
}

void PrintRequests(const Round& round) {
  for (const auto& request : round.requests) std::printf("    %s\n", request.c_str());
  std::printf("    orders %s\n    --\n", round.orders.dump().c_str());
}

// Printed with each setting, since a busy machine distorts the times. Where /proc/loadavg cannot
// be read the answer is "unknown".
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  if (!(in >> one >> five >> fifteen)) return "unknown";
  return one + " " + five + " " + fifteen;
}

// Runs one mode and profile; returns whether it met its targets.
bool RunSetting(Bench& bench, const Options& options, Mode mode, const std::string& profile) {
  const Profile& site = *FindProfile(profile);
  std::printf("\n== %s Chromium, %s pages (page_weight %s, server_time_ms %d; load average %s)\n",
              ModeName(mode), profile.c_str(), site.pageWeight, site.serverTimeMs,
              LoadAverage().c_str());
  std::printf("%5s  %-8s %9s %9s %9s %5s %12s %10s  %s\n", "round", "who", "first_ms", "sell_ms",
              "buy_ms", "reqs", "cpu_start_ms", "cpu_all_ms", "same orders as the baseline");
  std::vector<Round> rounds;
  bool allSame = true;
  // Orders must be the same; requests may differ (the engine sends fewer
  // after the start, and looks at its session before it), shown for information.
  std::optional<std::pair<Round, Round>> firstDifference, firstOtherRequests;
  for (int number = 1; number <= options.rounds; ++number) {
    // Alternate who goes first, so that a slow phase of the machine hits both.
    Round engine, baseline;
    if (number % 2) {
      engine = bench.EngineRound(mode, profile);
      baseline = bench.BaselineRound(mode, profile);
    } else {
      baseline = bench.BaselineRound(mode, profile);
      engine = bench.EngineRound(mode, profile);
    }
    // Two failed rounds with equal ledgers do not count as the same: both sides must first be ok.
    const bool same = engine.ok && baseline.ok && engine.orders == baseline.orders;
    if (!same && !firstDifference) firstDifference = std::make_pair(engine, baseline);
    if (engine.requests != baseline.requests && !firstOtherRequests)
      firstOtherRequests = std::make_pair(engine, baseline);
    allSame = allSame && same;
    PrintRound(number, engine, same ? "yes" : "NO");
    PrintRound(number, baseline, "");
    rounds.push_back(engine);
    rounds.push_back(baseline);
  }
  const Medians ours = MediansOf(rounds, "engine");
  const Medians plain = MediansOf(rounds, "baseline");
  PrintMedians("engine", ours);
  PrintMedians("baseline", plain);

  const Targets targets = TargetsOf(profile);
  // allSame already turns false on a single failed round, so one bad round in five fails the
  // setting even when the medians of the other four are within their targets.
  bool met = ours.rounds > 0 && plain.rounds > 0 && allSame;
  // Judge stands to the left of &&, so its line is printed even when the setting has already
  // failed.
  met = Judge("sell", plain.sell > 0 ? ours.sell / plain.sell : 0, targets.sell) && met;
  met = Judge("buy", plain.buy > 0 ? ours.buy / plain.buy : 0, targets.buy) && met;
  // An absolute limit on the engine alone, not a ratio to the baseline.
  if (targets.firstMs > 0) {
    std::printf("first request: engine median %.1f ms (target at most %.0f ms)\n", ours.first,
                targets.firstMs);
    met = met && ours.first <= targets.firstMs;
  }
  std::printf("page requests from the start to the buy: engine %.1f, baseline %.1f (%+.1f)\n",
              ours.requests, plain.requests, ours.requests - plain.requests);
  std::printf("orders the same as the baseline's in every round: %s\n", allSame ? "yes" : "NO");
  // Other requests are shown only when the orders agreed in every round, and they do not affect
  // the result.
  if (firstDifference) {
    std::printf("first round with other orders, engine then baseline:\n");
    PrintRequests(firstDifference->first);
    PrintRequests(firstDifference->second);
  } else if (firstOtherRequests) {
    std::printf("first round with other requests (information), engine then baseline:\n");
    PrintRequests(firstOtherRequests->first);
    PrintRequests(firstOtherRequests->second);
  }
  std::printf("targets %s\n", met ? "met" : "NOT met");
  return met;
}

}  // namespace

// Exits with 0 when every setting met its targets, 1 when one did not or an exception ended the
// run, and 2 for bad arguments.
int main(int argc, char** argv) {
  const auto options = ReadOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: critical_path [--rounds N] [--lead S] [--modes headless,window] "
                 "[--profiles light,realistic,heavy,heavy_uncached] [--trace] [--strategy S] "
                 "[--extra-args A,B]\n");
    return 2;
  }
  std::printf("critical_path: %d rounds per setting, start %d s after the job begins\n",
              options->rounds, options->leadSeconds);
  if (options->strategy) std::printf("engine page-load strategy: %s\n", options->strategy->c_str());
  for (const auto& argument : options->extraArguments)
    std::printf("engine Chrome argument: %s\n", argument.c_str());
  std::printf(
      "times in ms after the start second; cpu: this program's job thread, after the "
      "start and over the whole round\n");
  bool met = true;
  try {
    // Built inside the try, so a failure to start the site or write the account file is reported
    // like one in a round. One Bench serves all settings.
    Bench bench(*options);
    // RunSetting is called before met is looked at, so a missed target does not skip the remaining
    // settings.
    for (const Mode mode : options->modes)
      for (const auto& profile : options->profiles)
        met = RunSetting(bench, *options, mode, profile) && met;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "critical_path: %s\n", error.what());
    return 1;
  }
  return met ? 0 : 1;
}
