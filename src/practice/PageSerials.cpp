/*
 * Numbers the pages served to each session and writes the number into their POST forms, so that a
 * later post can be checked against the session's last page or its page's serving time. Those
 * checks must run before the answer's own Serve, which replaces the last serial. Nothing here
 * locks; the page routes call it with the core's mutex held.
 */
#include "practice/PageSerials.h"

#include <algorithm>
#include <cctype>

#include "practice/Html.h"

namespace practice {

namespace {

// Enough for any form a session could still post; older serials are forgotten.
constexpr std::size_t kRememberedPages = 64;

bool PostsItself(std::string_view form_tag) {
  std::string tag(form_tag);
  std::transform(tag.begin(), tag.end(), tag.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tag.find("method=\"post\"") != std::string::npos;
}

}  // namespace

std::string PageSerials::Serve(const std::string& session, TimePoint now) {
  // One counter runs over all sessions, so no two sessions share a serial.
  std::string serial = std::to_string(++last_serial_);
  Served& served = sessions_[session];
  served.last = serial;
  served.recent.emplace_back(serial, now);
  // The 65th page pushes out the first, for which ServedAt then finds nothing.
  if (served.recent.size() > kRememberedPages) served.recent.pop_front();
  return serial;
}

bool PageSerials::IsLast(const std::string& session, const std::string& serial) const {
  const auto found = sessions_.find(session);
  return !serial.empty() && found != sessions_.end() && found->second.last == serial;
}

std::optional<TimePoint> PageSerials::ServedAt(const std::string& session,
                                               const std::string& serial) const {
  const auto found = sessions_.find(session);
  if (found == sessions_.end()) return std::nullopt;
  for (const auto& [known, time] : found->second.recent)
    if (known == serial) return time;
  return std::nullopt;
}

std::string WithPageSerial(std::string_view html, std::string_view serial) {
  const std::string field = Hidden(kPageSerialField, serial);
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = html.find("<form", at);
    if (open == std::string_view::npos) break;
    const std::size_t tag_end = html.find('>', open);
    const std::size_t close = html.find("</form>", open);
    if (tag_end == std::string_view::npos || close == std::string_view::npos) break;
    out.append(html.substr(at, close - at));
    if (PostsItself(html.substr(open, tag_end - open))) out += field;
    // The closing tag is copied by the next round or the final append, so the field lands just
    // before it.
    at = close;
  }
  out.append(html.substr(at));
  return out;
}

}  // namespace practice
