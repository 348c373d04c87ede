// The timed start's table of transitions: every phase ends, every event a
// phase's work can bring has its row, and the start's lines stand where the
// job's log expects them.
#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/start/StartPhases.h"

namespace {

using tavelune::StartEvent;
using tavelune::StartPhase;
using P = StartPhase;
using E = StartEvent;

const std::vector<StartPhase> kAllPhases = {
    P::WaitForPreLogin, P::PreLogin,     P::WalkAhead,        P::WaitForSessionCheck,
    P::SessionCheck,    P::RenewSession, P::WaitForTypeAhead, P::TypeAhead,
    P::WaitForStart,    P::StartLogin,   P::NightlyStopWait,  P::LoginRetryPause,
    P::Order,           P::Done};

// What each phase's work, or its wait, can end with.
struct PhaseEvents {
  StartPhase phase;
  std::vector<StartEvent> events;
};

const std::vector<StartEvent> kLoginEvents = {E::LoggedIn, E::LoginFailed, E::NightlyStop,
                                              E::CredentialsRefused};

const PhaseEvents kEventsOfEachPhase[] = {
    {P::WaitForPreLogin, {E::MomentCame}},
    {P::PreLogin, kLoginEvents},
    {P::WalkAhead, {E::Finished}},
    {P::WaitForSessionCheck, {E::MomentCame}},
    {P::SessionCheck, {E::SessionHeld, E::SessionUnanswered, E::SessionLost}},
    {P::RenewSession, kLoginEvents},
    {P::WaitForTypeAhead, {E::MomentCame}},
    {P::TypeAhead, {E::Finished}},
    {P::WaitForStart, {E::MomentCame}},
    {P::StartLogin,
     {E::LoggedIn, E::LoginFailed, E::LoginFailedAtNightlyStop, E::NightlyStop,
      E::CredentialsRefused, E::LoginsExhausted}},
    {P::NightlyStopWait, {E::MomentCame}},
    {P::LoginRetryPause, {E::MomentCame}},
    {P::Order, {E::Finished}},
};

TEST(StartPhases, EveryEventAPhaseCanMeetHasExactlyOneRow) {
  std::map<std::pair<StartPhase, StartEvent>, int> rows;
  for (const auto& row : tavelune::StartTransitions()) ++rows[{row.from, row.event}];
  for (const auto& [key, count] : rows) EXPECT_EQ(count, 1) << "a second row for one event";
  for (const auto& [phase, events] : kEventsOfEachPhase)
    for (const StartEvent event : events)
      EXPECT_NE(tavelune::FindStartTransition(phase, event), nullptr)
          << "phase " << static_cast<int>(phase) << " event " << static_cast<int>(event);
}

TEST(StartPhases, ThePassingStartTimeEndsEveryPhaseBeforeItAtTheStartsLogin) {
  for (const StartPhase phase : kAllPhases) {
    const auto* row = tavelune::FindStartTransition(phase, E::StartTimePassed);
    if (!tavelune::IsBeforeTheStart(phase)) {
      EXPECT_EQ(row, nullptr) << static_cast<int>(phase);
      continue;
    }
    ASSERT_NE(row, nullptr) << static_cast<int>(phase);
    EXPECT_EQ(row->to, P::StartLogin);
    EXPECT_STREQ(row->line, tavelune::kStartTimeLine);
  }
}

TEST(StartPhases, NoWayBackBeforeTheStartOnceItCameAndDoneEndsAll) {
  for (const auto& row : tavelune::StartTransitions()) {
    EXPECT_NE(row.from, P::Done);
    if (!tavelune::IsBeforeTheStart(row.from)) {
      EXPECT_FALSE(tavelune::IsBeforeTheStart(row.to)) << static_cast<int>(row.from);
    }
  }
}

TEST(StartPhases, EveryPhaseCanReachTheEnd) {
  std::set<StartPhase> ending = {P::Done};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& row : tavelune::StartTransitions())
      if (ending.count(row.to) && ending.insert(row.from).second) grew = true;
  }
  for (const StartPhase phase : kAllPhases)
    EXPECT_TRUE(ending.count(phase)) << static_cast<int>(phase);
}

// The lines the log shows for the turns of the start.
struct LineRow {
  StartPhase from;
  StartEvent event;
  StartPhase to;
  const char* line;  // null: the turn writes nothing of its own
};

const LineRow kLineRows[] = {
    {P::WaitForPreLogin, E::MomentCame, P::PreLogin, "開始時間の1分前になりました"},
    {P::WaitForStart, E::MomentCame, P::StartLogin, "開始時間になりました"},
    {P::PreLogin, E::LoggedIn, P::WalkAhead, nullptr},
    // A pre-login that failed waits for the start, which logs in again.
    {P::PreLogin, E::LoginFailed, P::WaitForStart, nullptr},
    {P::PreLogin, E::CredentialsRefused, P::Done,
     "NG:ログイン情報が受け付けられなかったため処理を中断しました。smbc_info."
     "jsonを確認してください"},
    {P::StartLogin, E::CredentialsRefused, P::Done,
     "NG:ログイン情報が受け付けられなかったため処理を中断しました。smbc_info."
     "jsonを確認してください"},
    {P::SessionCheck, E::SessionLost, P::RenewSession,
     "ブラウザのログイン状態が失われていたため、開始時間前にログインし直します"},
    {P::SessionCheck, E::SessionUnanswered, P::WaitForTypeAhead,
     "開始時間前のログイン状態の確認にサイトが応答しなかったため、このまま開始時間を待ちます"},
    {P::StartLogin, E::NightlyStop, P::NightlyStopWait, nullptr},
    {P::StartLogin, E::LoginFailedAtNightlyStop, P::NightlyStopWait,
     "NG:2:00~5:00はサービス停止時間です"},
    {P::StartLogin, E::LoginFailed, P::LoginRetryPause, nullptr},
    {P::NightlyStopWait, E::MomentCame, P::StartLogin, nullptr},
    {P::StartLogin, E::LoggedIn, P::Order, nullptr},
};

TEST(StartPhases, TurnsOfTheStartWriteTheirLines) {
  for (const auto& expected : kLineRows) {
    const auto* row = tavelune::FindStartTransition(expected.from, expected.event);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->to, expected.to) << static_cast<int>(expected.from);
    EXPECT_EQ(std::string(row->line ? row->line : ""),
              std::string(expected.line ? expected.line : ""))
        << static_cast<int>(expected.from);
  }
}

}  // namespace
