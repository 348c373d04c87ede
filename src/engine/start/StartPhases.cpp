#include "engine/start/StartPhases.h"

#include <algorithm>
#include <array>

#include "engine/time/ServiceHours.h"

namespace tavelune {

namespace {

using P = StartPhase;
using E = StartEvent;

constexpr const char* kCredentialsRefusedLine =
    "NG:ログイン情報が受け付けられなかったため処理を中断しました。smbc_info.jsonを確認してください";
constexpr const char* kSessionRenewedLine =
    "ブラウザのログイン状態が失われていたため、開始時間前にログインし直します";
constexpr const char* kSessionCheckUnansweredLine =
    "開始時間前のログイン状態の確認にサイトが応答しなかったため、このまま開始時間を待ちます";

// Every phase before the start second also ends when the start time passes:
// whatever was not done by then is not worth the race's seconds.
constexpr std::array kTransitions{
    StartTransition{P::WaitForPreLogin, E::MomentCame, P::PreLogin, kPreLoginLine},
    StartTransition{P::WaitForPreLogin, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    // A refused password is never typed again: brokerages lock accounts
    // after a few wrong attempts.
    StartTransition{P::PreLogin, E::LoggedIn, P::WalkAhead, nullptr},
    StartTransition{P::PreLogin, E::LoginFailed, P::WaitForStart, nullptr},
    StartTransition{P::PreLogin, E::NightlyStop, P::WaitForStart, nullptr},
    StartTransition{P::PreLogin, E::CredentialsRefused, P::Done, kCredentialsRefusedLine},
    StartTransition{P::PreLogin, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    StartTransition{P::WalkAhead, E::Finished, P::WaitForSessionCheck, nullptr},
    StartTransition{P::WalkAhead, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    StartTransition{P::WaitForSessionCheck, E::MomentCame, P::SessionCheck, nullptr},
    StartTransition{P::WaitForSessionCheck, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    // A site still answering is only slow, and a new login would be slower.
    StartTransition{P::SessionCheck, E::SessionHeld, P::WaitForTypeAhead, nullptr},
    StartTransition{P::SessionCheck, E::SessionUnanswered, P::WaitForTypeAhead,
                    kSessionCheckUnansweredLine},
    StartTransition{P::SessionCheck, E::SessionLost, P::RenewSession, kSessionRenewedLine},
    StartTransition{P::SessionCheck, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    StartTransition{P::RenewSession, E::LoggedIn, P::WaitForTypeAhead, nullptr},
    StartTransition{P::RenewSession, E::LoginFailed, P::WaitForStart, nullptr},
    StartTransition{P::RenewSession, E::NightlyStop, P::WaitForStart, nullptr},
    StartTransition{P::RenewSession, E::CredentialsRefused, P::Done, kCredentialsRefusedLine},
    StartTransition{P::RenewSession, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    StartTransition{P::WaitForTypeAhead, E::MomentCame, P::TypeAhead, nullptr},
    StartTransition{P::WaitForTypeAhead, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    StartTransition{P::TypeAhead, E::Finished, P::WaitForStart, nullptr},
    StartTransition{P::TypeAhead, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    StartTransition{P::WaitForStart, E::MomentCame, P::StartLogin, kStartTimeLine},
    StartTransition{P::WaitForStart, E::StartTimePassed, P::StartLogin, kStartTimeLine},

    // The login held since the pre-login answers at once.
    StartTransition{P::StartLogin, E::LoggedIn, P::Order, nullptr},
    StartTransition{P::StartLogin, E::CredentialsRefused, P::Done, kCredentialsRefusedLine},
    StartTransition{P::StartLogin, E::NightlyStop, P::NightlyStopWait, nullptr},
    // The login says the nightly stop itself, unless it failed at its steps
    // just as the stop began.
    StartTransition{P::StartLogin, E::LoginFailedAtNightlyStop, P::NightlyStopWait,
                    kNightlyStopLine},
    StartTransition{P::StartLogin, E::LoginFailed, P::LoginRetryPause, nullptr},
    // Its line names how many logins failed: the runner writes it.
    StartTransition{P::StartLogin, E::LoginsExhausted, P::Done, nullptr},

    // Refusals by the nightly stop end by themselves at 05:00:01 and count
    // as no failure.
    StartTransition{P::NightlyStopWait, E::MomentCame, P::StartLogin, nullptr},
    StartTransition{P::LoginRetryPause, E::MomentCame, P::StartLogin, nullptr},

    StartTransition{P::Order, E::Finished, P::Done, nullptr},
};

}  // namespace

std::span<const StartTransition> StartTransitions() { return kTransitions; }

const StartTransition* FindStartTransition(StartPhase phase, StartEvent event) {
  const auto found = std::find_if(kTransitions.begin(), kTransitions.end(), [&](const auto& row) {
    return row.from == phase && row.event == event;
  });
  return found == kTransitions.end() ? nullptr : &*found;
}

bool IsBeforeTheStart(StartPhase phase) {
  switch (phase) {
    case P::WaitForPreLogin:
    case P::PreLogin:
    case P::WalkAhead:
    case P::WaitForSessionCheck:
    case P::SessionCheck:
    case P::RenewSession:
    case P::WaitForTypeAhead:
    case P::TypeAhead:
    case P::WaitForStart:
      return true;
    default:
      return false;
  }
}

bool IsWaitForAMoment(StartPhase phase) {
  return phase == P::WaitForPreLogin || phase == P::WaitForSessionCheck ||
         phase == P::WaitForTypeAhead || phase == P::WaitForStart;
}

}  // namespace tavelune
