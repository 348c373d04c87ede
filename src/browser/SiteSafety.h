#pragma once
// What a session may weaken for the site it is opened for. Accepting any
// certificate and Chrome arguments beyond the product's own are for the
// practice site on this machine only; a session for any other address gets
// certificate checks and the product's arguments, whatever it was asked for.
#include <string_view>

#include "browser/Session.h"

namespace browser {

// Whether `url` is an https address whose host is this machine's loopback
// (127.0.0.0/8, [::1] or localhost), with no user part that could hide
// another host.
bool IsLoopbackHttpsUrl(std::string_view url);

// `settings` as a session for `siteUrl` may use them.
SessionSettings SettingsForSite(SessionSettings settings, std::string_view siteUrl);

}  // namespace browser
