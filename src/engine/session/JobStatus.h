#pragma once
// What the current job is doing, as the engine sees it: a read-only view for
// the window's status line. Nothing here touches the browser.
#include <optional>
#include <string>

#include "engine/time/Clock.h"

namespace tavelune {

enum class JobPhase {
  Idle,         // no job yet in this run
  Waiting,      // a timed job waits for its start time
  PreLoggedIn,  // a timed job has logged in one minute before its start
  Ordering,     // a job works on the site
  Ended,        // the last job has ended
  OneLegOnly,   // only one leg of a cross order may stand: the user must act on the site
};

struct JobStatus {
  JobPhase phase = JobPhase::Idle;
  std::optional<LocalTime> startTime;  // for a timed cross order
};

// The status as last set; safe from any thread.
JobStatus CurrentJobStatus();

// Set by the job thread only.
void SetJobStatus(JobStatus status);
void SetJobPhase(JobPhase phase);  // keeps the start time

// The status line at `now`: "待機中", "開始時間まで HH:MM:SS",
// "事前ログイン済み（開始時間まで HH:MM:SS）", "注文中", "終了" or
// "片側のみ発注（サイトで要確認）". The countdown
// counts whole seconds up, so it reads 00:00:00 only once the start time is reached.
std::string JobStatusText(const JobStatus& status, LocalTime now);

// "開始時間 M月D日 HH:MM:SS" for a timed job; empty otherwise.
std::string JobStartTimeText(const JobStatus& status);

}  // namespace tavelune
