/*
 * Decides whether a session keeps its weakened settings, by taking the site's URL apart by hand.
 * The scheme is checked first, then the authority is cut out and split into host and port, and
 * each piece has to pass its own test. SettingsForSite acts on the result: it returns the settings
 * as given or resets the two that matter, leaving timeouts, window size and paths alone.
 */
#include "browser/SiteSafety.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace browser {
namespace {

constexpr std::string_view kHttps = "https://";

// Folds ASCII letters only, independent of the locale. The size comparison comes first because
// std::equal reads as many characters from `b` as `a` has.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Four decimal parts of 0 to 255, the first 127.
bool IsLoopbackIpv4(std::string_view host) {
  int parts = 0;
  while (parts < 4) {
    const auto dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    int value = 0;
    // The part is one to three digits by now, so the value is at most 999 and the conversion
    // cannot fail or overflow.
    std::from_chars(part.data(), part.data() + part.size(), value);
    if (value > 255 || (parts == 0 && value != 127)) return false;
    ++parts;
    // A host that runs out of dots early ends with fewer than four parts and is refused: "127.1"
    // stops at two.
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4 && host.find('.') == std::string_view::npos;
}

bool IsPort(std::string_view text) {
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  // Five digits can still be too large: 65535 passes, 65536 and 0 do not.
  return value > 0 && value <= 65535;
}

}  // namespace

bool IsLoopbackHttpsUrl(std::string_view url) {
  if (url.size() < kHttps.size() || !EqualsIgnoringCase(url.substr(0, kHttps.size()), kHttps))
    return false;
  url.remove_prefix(kHttps.size());
  // Without any of these characters find_first_of gives npos, and the whole rest is the authority.
  const std::string_view authority = url.substr(0, url.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;

  std::string_view host = authority;
  std::string_view port;
  // Brackets are handled before the search for a colon, since an IPv6 address contains colons
  // itself: "[::1]:8443" splits into "[::1]" and ":8443".
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
  } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon);
    host = host.substr(0, colon);
  }
  // The port text keeps its colon, which tells no port (empty, accepted) from a colon with nothing
  // behind it ("localhost:", refused by IsPort).
  if (!port.empty() && (port.front() != ':' || !IsPort(port.substr(1)))) return false;
  return host == "[::1]" || EqualsIgnoringCase(host, "localhost") || IsLoopbackIpv4(host);
}

SessionSettings SettingsForSite(SessionSettings settings, std::string_view siteUrl) {
  if (IsLoopbackHttpsUrl(siteUrl)) return settings;
  settings.acceptInsecureCerts = false;
  // A fresh SessionSettings supplies the default arguments, so they stay defined in one place.
  settings.chromeArguments = SessionSettings{}.chromeArguments;
  return settings;
}

}  // namespace browser
