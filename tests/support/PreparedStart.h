#pragma once
// A timed cross order whose wait for the start is skipped once its forms are
// prepared ahead: the pre-login and the walk run in real time first, so that
// a busy machine's slow pages never meet a moved clock, and the pages after
// the skip take their real time again.
#include <chrono>
#include <functional>
#include <thread>

#include "support/LogCapture.h"
#include "support/SkippingClock.h"

namespace testing_support {

inline const char* const kFormsPreparedLine =
    "売りと買いの注文画面を開始時間前に別のウィンドウで準備しました";
// Lines after which the forms will not be prepared.
inline const char* const kFormsNotPreparedLines[] = {
    "開始時間前に注文までの画面を開けませんでした。開始時間には通常の手順で進めます",
    "注文画面を前もって準備できなかったため、開始時間には通常の手順で注文します",
};

// Whether the job's lines say, within `bound`, that the forms are prepared;
// false at once when they say they will not be.
inline bool AwaitPreparation(const LogCapture& log, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& line : log.Messages()) {
      if (line == kFormsPreparedLine) return true;
      for (const char* notPrepared : kFormsNotPreparedLines)
        if (line == notPrepared) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Runs `job` on a thread of its own to its end. Once the forms are prepared,
// `atPrepared` runs, then the clock's waits up to `skipUntil` pass at once;
// whatever happens, they pass before the job is waited for, so that it comes
// to its start and ends. Returns whether the forms were prepared.
inline bool RunSkippingOncePrepared(SkippingClock& clock, const LogCapture& log,
                                    tavelune::LocalTime skipUntil, const std::function<void()>& job,
                                    const std::function<void()>& atPrepared = {}) {
  struct Joined {
    std::thread thread;
    ~Joined() { thread.join(); }
  } joined{std::thread(job)};
  struct Released {
    SkippingClock& clock;
    tavelune::LocalTime until;
    ~Released() { clock.SkipWaitsUntil(until); }
  } released{clock, skipUntil};
  // Room for Chrome's start, the login and the walk on a busy machine.
  const bool prepared = AwaitPreparation(log, std::chrono::seconds(50));
  if (prepared && atPrepared) atPrepared();
  return prepared;
}

}  // namespace testing_support
