#pragma once
// The look a session takes, when it opens, at whether paced actions hold in
// this browser. The pacing (PointerClick.h) leans on how ChromeDriver waits
// for input events, which nothing promises: so a short form of our own, a
// field, a choice and the field again, is filled in one paced action on a
// `data:` page (nothing goes to any site), and the page must have had every
// event in order, each key in the field that had the focus, and show what was
// typed and picked. Where it does not, the session acts without the pacing.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "browser/Session.h"

namespace browser {

std::string SelfCheckPageUrl();
std::vector<FormEntry> SelfCheckEntries();
// Execute Script parameters that answer the entries' elements on the page.
nlohmann::json SelfCheckElementsScript();
// Execute Script parameters that answer what the page saw: read with SelfCheckPassed.
nlohmann::json SelfCheckLogScript();
// Whether the page saw the entries' events in order, each key typed into the
// focused field, and holds what they typed and picked.
bool SelfCheckPassed(const nlohmann::json& answer);

}  // namespace browser
