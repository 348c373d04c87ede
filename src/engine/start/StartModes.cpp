// Immediate and timed start of a cross order.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/pages/Login.h"
#include "engine/pages/PageLooks.h"
#include "engine/pages/StockLookup.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/EngineState.h"
#include "engine/session/JobStatus.h"
#include "engine/start/StartAhead.h"
#include "engine/start/StartModes.h"
#include "engine/start/StartPhases.h"
#include "engine/text/Numbers.h"
#include "engine/time/ServiceHours.h"
#include "platform/ThreadPriority.h"

namespace {

using namespace std::chrono_literals;
using tavelune::LocalTime;

void CheckPausesThenInventory(const Param& param) {
  if (Smbc_ChkInterrupt() == RET_OK)
    Smbc_GetStockNum(param);
  else
    Smbc_WriteLog(tavelune::kServicePauseLine);
}

unsigned FieldValue(const Param& param, const char* key) {
  const auto value = tavelune::DecimalDigitsValue(tavelune::ParamText(param, key));
  // Out-of-range values make the start time impossible, like a missing date.
  return value && *value < 1000 ? static_cast<unsigned>(*value) : 1000;
}

std::optional<LocalTime> StartTimeInYear(const Param& param, int year) {
  return tavelune::MakeLocalTime(
      year, FieldValue(param, tavelune::KEY_STR_MONTH), FieldValue(param, tavelune::KEY_STR_DAY),
      FieldValue(param, tavelune::KEY_STR_HOUR), FieldValue(param, tavelune::KEY_STR_MIN),
      FieldValue(param, tavelune::KEY_STR_SEC));
}

}  // namespace

namespace tavelune {

void WaitStepTowards(Clock& clock, LocalTime now, LocalTime moment) {
  const auto remaining = moment - now;
  if (remaining > WAIT_SPIN_WINDOW)
    clock.Sleep(std::min(remaining - WAIT_SPIN_WINDOW, WAIT_SLICE_MAX));
  else
    clock.Sleep(0us);
}

}  // namespace tavelune

void Smbc_ExeJob_Normal(const Param& param) {
  if (Smbc_Login(param) == RET_NG) return;
  CheckPausesThenInventory(param);
}

namespace {

using tavelune::LoginOutcome;
using tavelune::StartEvent;
using tavelune::StartPhase;

// What the timed start carries from one phase to the next.
struct TimedStart {
  const Param& param;
  LocalTime start{};
  int loginFailures = 0;
  bool loginHeld = false;  // the pre-login's session, or the one that replaced it

  LocalTime MomentOf(StartPhase phase) const {
    switch (phase) {
      case StartPhase::WaitForPreLogin:
        return start - 1min;
      case StartPhase::WaitForSessionCheck:
        return start - tavelune::SESSION_CHECK_LEAD;
      case StartPhase::WaitForTypeAhead:
        return start - tavelune::STOCK_CODE_TYPE_AHEAD;
      default:
        return start;
    }
  }
};

// Whichever way a new login of the timed start succeeded, its session is
// the fresh one that an earlier failure asks for: logging in again at the
// inventory would only cost the race seconds.
StartEvent LogIn(TimedStart& job) {
  const bool alreadyHeld = Smbc_GetLoginFlag();
  const LoginOutcome login = tavelune::LogInToSite(job.param);
  job.loginHeld = login == LoginOutcome::LoggedIn;
  switch (login) {
    case LoginOutcome::LoggedIn:
      if (!alreadyHeld) Smbc_SetExceptFlag(false);
      return StartEvent::LoggedIn;
    case LoginOutcome::CredentialsRefused:
      return StartEvent::CredentialsRefused;
    case LoginOutcome::NightlyStop:
      return StartEvent::NightlyStop;
    case LoginOutcome::StepFailed:
      break;
  }
  return StartEvent::LoginFailed;
}

StartEvent LogInAfterTheStart(TimedStart& job) {
  const StartEvent event = LogIn(job);
  if (event != StartEvent::LoginFailed) return event;
  if (Smbc_ChkHoliday() == RET_NG) return StartEvent::LoginFailedAtNightlyStop;
  if (++job.loginFailures < tavelune::START_LOGIN_MAX_FAILURES) return StartEvent::LoginFailed;
  Smbc_WriteLog("NG:開始時間後のログインに" + std::to_string(job.loginFailures) +
                "回失敗したため処理を中断しました");
  return StartEvent::LoginsExhausted;
}

// Chrome or ChromeDriver may have died, or the site logged the session out,
// during the wait: the start must not find out.
StartEvent LookAtTheSession(const TimedStart& job) {
  if (!Smbc_GetLoginFlag()) return StartEvent::SessionHeld;
  switch (tavelune::LookAtSiteSession(job.start - tavelune::SESSION_CHECK_ANSWER_BY)) {
    case tavelune::SessionLook::LoggedIn:
      return StartEvent::SessionHeld;
    case tavelune::SessionLook::NoAnswerInTime:
      return StartEvent::SessionUnanswered;
    case tavelune::SessionLook::Lost:
      break;
  }
  // Given up here, not at the renewal: a look that answered only after the
  // start goes straight to the start's login, which must then open a new one.
  tavelune::CloseSession();
  Smbc_SetLoginFlag(false);
  return StartEvent::SessionLost;
}

// Typed ahead only where the start will use it: prepared forms start from
// the stock page's reload, which would erase the code.
void TypeAheadWhereItHelps(const Param& param) {
  const auto* session = tavelune::CurrentSiteSession();
  if (!session || session->headStart.prepared || !Smbc_GetLoginFlag() || Smbc_GetExceptFlag())
    return;
  tavelune::TypeStockCodeAhead(tavelune::ParamText(param, tavelune::KEY_STOCKCODE));
}

// The work of a phase that does something; no event while it is not done.
std::optional<StartEvent> RunPhase(TimedStart& job, StartPhase phase) {
  auto& clock = tavelune::EngineClock();
  switch (phase) {
    case StartPhase::PreLogin:
      return LogIn(job);
    case StartPhase::WalkAhead:
      // The pages of the start path, and the order's forms, opened once now:
      // the start then finds them quick, and a code the site does not know
      // is said while there is time.
      tavelune::WalkStartPathAhead(job.param, job.MomentOf(StartPhase::WaitForSessionCheck));
      return StartEvent::Finished;
    case StartPhase::SessionCheck:
      return LookAtTheSession(job);
    case StartPhase::RenewSession:
      return LogIn(job);
    case StartPhase::TypeAhead:
      TypeAheadWhereItHelps(job.param);
      return StartEvent::Finished;
    case StartPhase::StartLogin:
      return LogInAfterTheStart(job);
    case StartPhase::NightlyStopWait:
      // Waited out without a line per pass.
      if (Smbc_ChkHoliday() == RET_OK) return StartEvent::MomentCame;
      clock.Sleep(tavelune::NIGHTLY_STOP_RECHECK_INTERVAL);
      return std::nullopt;
    case StartPhase::LoginRetryPause:
      clock.Sleep(tavelune::START_LOGIN_RETRY_INTERVAL);
      return StartEvent::MomentCame;
    case StartPhase::Order:
      CheckPausesThenInventory(job.param);
      return StartEvent::Finished;
    default:
      throw std::logic_error("the timed start ran a phase that only waits");
  }
}

StartPhase Take(const TimedStart& job, StartPhase phase, StartEvent event) {
  const auto* transition = tavelune::FindStartTransition(phase, event);
  if (!transition) throw std::logic_error("the timed start met an event its table does not know");
  if (tavelune::IsBeforeTheStart(phase) && transition->to == StartPhase::StartLogin)
    tavelune::SetJobStatus({tavelune::JobPhase::Ordering, job.start});
  if (transition->line) Smbc_WriteLog(transition->line);
  return transition->to;
}

}  // namespace

void Smbc_ExeJob_OnlyTime(const Param& param) {
  auto& clock = tavelune::EngineClock();
  TimedStart job{param};
  StartPhase phase = StartPhase::WaitForPreLogin;
  // Raised only while waiting for a moment: a timer wake-up must not queue
  // behind other busy programs, for the inventory is a race at the second.
  std::optional<tavelune::platform::ScopedTimeCriticalThread> waitPriority;

  while (phase != StartPhase::Done) {
    const LocalTime now = clock.Now();
    const auto start = StartTimeInYear(param, tavelune::SplitLocalTime(now).year);
    if (!start) {
      Smbc_WriteLog("NG:開始時間の日付が今年の暦にないため処理を中断しました");
      return;
    }
    job.start = *start;
    std::optional<StartEvent> event;
    if (tavelune::IsBeforeTheStart(phase) && now > job.start) {
      event = StartEvent::StartTimePassed;
    } else if (tavelune::IsWaitForAMoment(phase)) {
      const LocalTime moment = job.MomentOf(phase);
      if (!(now > moment)) {
        if (!waitPriority) {
          waitPriority.emplace();
          tavelune::SetJobStatus(
              {job.loginHeld ? tavelune::JobPhase::PreLoggedIn : tavelune::JobPhase::Waiting,
               job.start});
        }
        tavelune::WaitStepTowards(clock, now, moment);
        continue;
      }
      event = StartEvent::MomentCame;
    }
    waitPriority.reset();
    if (!event) event = RunPhase(job, phase);
    if (event) phase = Take(job, phase, *event);
  }
}
