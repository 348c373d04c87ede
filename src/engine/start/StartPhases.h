#pragma once
// The timed start of a cross order as one machine: its phases, the events
// that end them, and one table of transitions with the line each writes.
// StartModes.cpp runs it; nothing here touches the browser or the clock.
#include <span>

namespace tavelune {

enum class StartPhase {
  WaitForPreLogin,      // waits for the minute before the start
  PreLogin,             // logs in
  WalkAhead,            // opens the start path's pages and prepares the forms
  WaitForSessionCheck,  // waits for the look at the session
  SessionCheck,         // asks the session's page again, which places nothing
  RenewSession,         // a new Chrome and login for a session that was lost
  WaitForTypeAhead,     // waits for the moment the code may be typed ahead
  TypeAhead,            // types the code into the header search, if it helps
  WaitForStart,         // waits for the start second
  StartLogin,           // the login after the start (none while one is held)
  NightlyStopWait,      // the nightly stop refuses: waits for its end
  LoginRetryPause,      // a login after the start failed: a pause, then again
  Order,                // the inventory, then the orders
  Done,
};

enum class StartEvent {
  MomentCame,                // the moment the phase waits for came
  StartTimePassed,           // the start time passed before the phase was done
  LoggedIn,                  // a logged-in session is in place
  LoginFailed,               // a login failed at its steps
  LoginFailedAtNightlyStop,  // ... just as the nightly stop began
  NightlyStop,               // the nightly stop refused the login (it said so)
  CredentialsRefused,        // the site refused the credentials
  LoginsExhausted,           // too many logins after the start failed
  SessionHeld,               // the session answered, or there was none to look at
  SessionUnanswered,         // the session did not answer in time: kept
  SessionLost,               // the session is gone
  Finished,                  // the phase's work is done
};

struct StartTransition {
  StartPhase from;
  StartEvent event;
  StartPhase to;
  const char* line;  // written as the transition is taken; null for none
};

inline constexpr const char* kPreLoginLine = "開始時間の1分前になりました";
inline constexpr const char* kStartTimeLine = "開始時間になりました";

// The whole table.
std::span<const StartTransition> StartTransitions();

// The transition for `event` in `phase`; null when the table has none, which
// the runner treats as a fault of its own.
const StartTransition* FindStartTransition(StartPhase phase, StartEvent event);

// Phases before the start second: the start time passing ends each of them.
bool IsBeforeTheStart(StartPhase phase);

// Phases that only wait for a moment of the clock.
bool IsWaitForAMoment(StartPhase phase);

}  // namespace tavelune
