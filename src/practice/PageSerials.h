#pragma once
// The serial of every page served to a session, for the rules of brokerages
// that take a form only from the page they served the session last
// (「画面遷移が不正です」) and that let an entry form expire.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "practice/LocalTime.h"

namespace practice {

// The hidden field by which a posted form names the page it came from.
inline constexpr const char* kPageSerialField = "pageSerial";

class PageSerials {
 public:
  // A fresh serial for a page served to `session` at `now`; it is the
  // session's last served page from now on.
  std::string Serve(const std::string& session, TimePoint now);
  bool IsLast(const std::string& session, const std::string& serial) const;
  // When the page `serial` was served to `session`; nothing for a serial the
  // session was never served (or one of its many pages ago).
  std::optional<TimePoint> ServedAt(const std::string& session, const std::string& serial) const;

 private:
  struct Served {
    std::string last;
    std::deque<std::pair<std::string, TimePoint>> recent;  // oldest first
  };
  std::map<std::string, Served> sessions_;
  long long last_serial_ = 0;
};

// `html` with `serial` in a hidden field of each POST form, last in the form,
// so that the form's own elements keep their positions.
std::string WithPageSerial(std::string_view html, std::string_view serial);

}  // namespace practice
