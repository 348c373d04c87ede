#pragma once
// A page load of the session that must end by a set moment: the page-load
// timeout is held to the time left, and the site's own timeout comes back
// when the limit goes.
#include "engine/time/Clock.h"

namespace tavelune {

class PageLoadLimit {
 public:
  explicit PageLoadLimit(LocalTime endBy) : endBy_(endBy) {}
  ~PageLoadLimit();
  PageLoadLimit(const PageLoadLimit&) = delete;
  PageLoadLimit& operator=(const PageLoadLimit&) = delete;

  // Before each page load: the timeout set to the time left, never more
  // than the site's own. False, and nothing set, when no time is left.
  bool Apply() const;

 private:
  LocalTime endBy_;
  mutable bool applied_ = false;
};

}  // namespace tavelune
