#pragma once
// The one wait of the engine for a condition: asked again at a pace until
// it answers or a deadline of the engine's clock passes, so tests move it
// on their clock.
#include <chrono>
#include <optional>

#include "engine/time/Clock.h"

namespace tavelune {

// Calls `look` (which answers a std::optional) until it answers something,
// pausing `pace` between calls; gives up, with no answer, when the next
// call would come after `deadline`. `look` is called at least once.
template <typename Look>
auto LookUntil(LocalTime deadline, std::chrono::microseconds pace, Look&& look)
    -> decltype(look()) {
  Clock& clock = EngineClock();
  for (;;) {
    auto answer = look();
    if (answer || clock.Now() + pace > deadline) return answer;
    clock.Sleep(pace);
  }
}

}  // namespace tavelune
