#pragma once
// A clock that the code under test moves by sleeping, as with FakeClock, but
// never past a limit that the test sets: a job on another thread runs up to
// that moment and is held there, so the test can look at it at a known time.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/time/Clock.h"

namespace testing_support {

class HeldClock final : public tavelune::Clock {
 public:
  explicit HeldClock(tavelune::LocalTime start) : now_(start), limit_(start) {}

  tavelune::LocalTime Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void Sleep(std::chrono::microseconds duration) override {
    std::unique_lock lock(mutex_);
    const auto target = now_ + std::max(duration, std::chrono::microseconds{1});
    while (target > limit_) {
      now_ = limit_;
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock);
    }
    held_ = false;
    now_ = target;
  }

  // Lets time run up to `limit`; true once a sleeper is held there, false when
  // none is after a generous real-time bound.
  bool RunUntil(tavelune::LocalTime limit) {
    std::unique_lock lock(mutex_);
    limit_ = limit;
    held_ = false;
    changed_.notify_all();
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return held_ && now_ == limit_; });
  }
  // Lets time run up to `limit` without waiting for a sleeper.
  void Allow(tavelune::LocalTime limit) {
    std::lock_guard lock(mutex_);
    limit_ = limit;
    held_ = false;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  tavelune::LocalTime now_;
  tavelune::LocalTime limit_;
  bool held_ = false;
};

}  // namespace testing_support
