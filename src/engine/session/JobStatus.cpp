/*
 * Keeps one job status behind a mutex and turns a status into display text. CurrentJobStatus hands
 * out a copy, so the text functions work on a snapshot without the lock. The caller supplies the
 * current time for the countdown.
 */
#include "engine/session/JobStatus.h"

#include <cstdio>
#include <mutex>

namespace tavelune {
namespace {

std::mutex gStatusMutex;
JobStatus gJobStatus;

std::string TwoDigits(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", value);
  return text;
}

std::string Countdown(LocalTime start, LocalTime now) {
  using namespace std::chrono;
  // Rounded up, so 1.2 s before the start counts as 2 and zero shows only once the start is
  // reached; a past start gives zero, not a negative count.
  const auto remaining = start > now ? ceil<seconds>(start - now) : seconds{0};
  const long long total = remaining.count();
  // 3725 s gives 01:02:05. Hours do not wrap at 24: 90000 s gives 25:00:00.
  return TwoDigits(total / 3600) + ":" + TwoDigits(total / 60 % 60) + ":" + TwoDigits(total % 60);
}

}  // namespace

JobStatus CurrentJobStatus() {
  std::lock_guard lock(gStatusMutex);
  return gJobStatus;
}

void SetJobStatus(JobStatus status) {
  std::lock_guard lock(gStatusMutex);
  gJobStatus = status;
}

void SetJobPhase(JobPhase phase) {
  std::lock_guard lock(gStatusMutex);
  // The startTime set earlier stays, so the countdown carries on across a phase change.
  gJobStatus.phase = phase;
}

std::string JobStatusText(const JobStatus& status, LocalTime now) {
  switch (status.phase) {
    case JobPhase::Idle:
      return "待機中";
    case JobPhase::Waiting:
      if (!status.startTime) return "待機中";
      return "開始時間まで " + Countdown(*status.startTime, now);
    case JobPhase::PreLoggedIn:
      if (!status.startTime) return "事前ログイン済み";
      return "事前ログイン済み（開始時間まで " + Countdown(*status.startTime, now) + "）";
    case JobPhase::Ordering:
      return "注文中";
    case JobPhase::Ended:
      return "終了";
    case JobPhase::OneLegOnly:
      return "片側のみ発注（サイトで要確認）";
  }
  return {};
}

std::string JobStartTimeText(const JobStatus& status) {
  if (!status.startTime) return {};
  const LocalFields start = SplitLocalTime(*status.startTime);
  return "開始時間 " + std::to_string(start.month) + "月" + std::to_string(start.day) + "日 " +
         TwoDigits(start.hour) + ":" + TwoDigits(start.minute) + ":" + TwoDigits(start.second);
}

}  // namespace tavelune
