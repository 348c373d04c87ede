// Immediate and timed start of a cross order.
#include <algorithm>
#include <optional>

#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/JobStatus.h"
#include "engine/Login.h"
#include "engine/Numbers.h"
#include "engine/PageLooks.h"
#include "engine/ParamKeys.h"
#include "engine/ServiceHours.h"
#include "engine/SmbcApi.h"
#include "engine/StartAhead.h"
#include "engine/StartModes.h"
#include "engine/StockLookup.h"
#include "platform/ThreadPriority.h"

namespace {

using namespace std::chrono_literals;
using tavelune::LocalTime;

constexpr const char* kCredentialsRefusedLine =
    "NG:ログイン情報が受け付けられなかったため処理を中断しました。smbc_info.jsonを確認してください";

constexpr const char* kSessionRenewedLine =
    "ブラウザのログイン状態が失われていたため、開始時間前にログインし直します";

constexpr const char* kSessionCheckUnansweredLine =
    "開始時間前のログイン状態の確認にサイトが応答しなかったため、このまま開始時間を待ちます";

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

void Smbc_ExeJob_OnlyTime(const Param& param) {
  using tavelune::LoginOutcome;
  auto& clock = tavelune::EngineClock();
  bool preLoginDone = false;
  bool preLoginHeld = false;
  bool startAnnounced = false;
  bool sessionChecked = false;
  bool typedAhead = false;
  bool inNightlyStop = false;
  int loginFailures = 0;
  // Raised only while waiting for a moment: a timer wake-up must not queue
  // behind other busy programs, for the inventory is a race at the second.
  std::optional<tavelune::platform::ScopedTimeCriticalThread> waitPriority;

  // A refused password is never typed again: brokerages lock accounts after
  // a few wrong attempts.
  auto credentialsRefused = [](LoginOutcome outcome) {
    if (outcome != LoginOutcome::CredentialsRefused) return false;
    Smbc_WriteLog(kCredentialsRefusedLine);
    return true;
  };

  for (;;) {
    const LocalTime now = clock.Now();
    const auto start = StartTimeInYear(param, tavelune::SplitLocalTime(now).year);
    if (!start) {
      Smbc_WriteLog("NG:開始時間の日付が今年の暦にないため処理を中断しました");
      return;
    }
    const LocalTime preLogin = *start - 1min;
    const LocalTime sessionCheck = *start - tavelune::SESSION_CHECK_LEAD;

    if (now > *start) {
      waitPriority.reset();
      if (!startAnnounced) {
        startAnnounced = true;
        tavelune::SetJobStatus({tavelune::JobPhase::Ordering, *start});
        Smbc_WriteLog("開始時間になりました");
      }
      // While the nightly stop refuses, wait for its end without a line per pass.
      if (inNightlyStop && Smbc_ChkHoliday() == RET_NG) {
        clock.Sleep(tavelune::NIGHTLY_STOP_RECHECK_INTERVAL);
        continue;
      }
      inNightlyStop = false;
      const LoginOutcome login = tavelune::LogInToSite(param);
      if (login == LoginOutcome::LoggedIn) {
        CheckPausesThenInventory(param);
        return;
      }
      if (credentialsRefused(login)) return;
      if (Smbc_ChkHoliday() == RET_NG) {
        // A login that failed at its steps just as the nightly stop began has
        // not said so yet.
        if (login != LoginOutcome::NightlyStop) Smbc_WriteLog(tavelune::kNightlyStopLine);
        inNightlyStop = true;
        continue;
      }
      if (++loginFailures >= tavelune::START_LOGIN_MAX_FAILURES) {
        Smbc_WriteLog("NG:開始時間後のログインに" + std::to_string(loginFailures) +
                      "回失敗したため処理を中断しました");
        return;
      }
      clock.Sleep(tavelune::START_LOGIN_RETRY_INTERVAL);
      continue;
    }

    if (now > preLogin && !preLoginDone) {
      waitPriority.reset();
      Smbc_WriteLog("開始時間の1分前になりました");
      preLoginDone = true;
      const LoginOutcome login = tavelune::LogInToSite(param);
      preLoginHeld = login == LoginOutcome::LoggedIn;
      // This job's own session is the fresh one that an earlier failure asks
      // for: logging in again at the start would only cost the race seconds.
      if (preLoginHeld) Smbc_SetExceptFlag(false);
      if (credentialsRefused(login)) return;
      // The pages of the start path, and the order's forms, opened once now:
      // the start then finds them quick, and a code the site does not know
      // is said while there is time.
      if (preLoginHeld) tavelune::WalkStartPathAhead(param, sessionCheck);
      continue;
    }
    if (preLoginDone && !sessionChecked && now > sessionCheck) {
      sessionChecked = true;
      // Chrome or ChromeDriver may have died, or the site logged the session
      // out, during the wait: the start must not find out.
      const auto look =
          Smbc_GetLoginFlag()
              ? tavelune::LookAtSiteSession(*start - tavelune::SESSION_CHECK_ANSWER_BY)
              : tavelune::SessionLook::LoggedIn;
      if (look == tavelune::SessionLook::NoAnswerInTime) {
        waitPriority.reset();
        Smbc_WriteLog(kSessionCheckUnansweredLine);
      }
      if (look == tavelune::SessionLook::Lost) {
        waitPriority.reset();
        Smbc_WriteLog(kSessionRenewedLine);
        tavelune::CloseSession();
        Smbc_SetLoginFlag(false);
        const LoginOutcome login = tavelune::LogInToSite(param);
        preLoginHeld = login == LoginOutcome::LoggedIn;
        if (preLoginHeld) Smbc_SetExceptFlag(false);
        if (credentialsRefused(login)) return;
      }
      continue;
    }
    const LocalTime typeAhead = *start - tavelune::STOCK_CODE_TYPE_AHEAD;
    const bool mayTypeAhead =
        preLoginDone && !typedAhead && Smbc_GetLoginFlag() && !Smbc_GetExceptFlag();
    if (mayTypeAhead && now > typeAhead) {
      waitPriority.reset();
      typedAhead = true;
      tavelune::TypeStockCodeAhead(tavelune::ParamText(param, tavelune::KEY_STOCKCODE));
      continue;
    }
    if (!waitPriority) {
      waitPriority.emplace();
      tavelune::SetJobStatus(
          {preLoginHeld ? tavelune::JobPhase::PreLoggedIn : tavelune::JobPhase::Waiting, *start});
    }
    const LocalTime next = !preLoginDone     ? preLogin
                           : !sessionChecked ? sessionCheck
                           : mayTypeAhead    ? typeAhead
                                             : *start;
    tavelune::WaitStepTowards(clock, now, next);
  }
}
