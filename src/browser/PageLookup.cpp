/*
 * Builds scripts that look at the current page in a single call each, and checks the shape of what
 * comes back. Locators first become strategy and selector pairs through LocatorQueries, and the
 * readers throw ProtocolError instead of guessing at an unexpected answer.
 */
#include "browser/PageLookup.h"

#include "browser/LocatorQuery.h"
#include "browser/PageScripts.h"

namespace browser {

using Json = nlohmann::json;

Json LocatorQueries(const std::vector<Locator>& locators) {
  Json queries = Json::array();
  for (const Locator& locator : locators) {
    const LocatorQuery query = ToLocatorQuery(locator);
    queries.push_back(Json::array({std::string(query.strategy), query.selector}));
  }
  return queries;
}

Json PresenceScript(const std::vector<Locator>& locators) {
  // The whole list is one script argument: two locators give args of [[pair, pair]], and none
  // gives [[]].
  return Json{{"script", scripts::kPresence}, {"args", Json::array({LocatorQueries(locators)})}};
}

std::vector<std::optional<bool>> Presence(const Json& answer, size_t count) {
  // Answers are matched to locators by position alone, so a shorter or longer list cannot be used;
  // `count` must be the number of locators asked about.
  if (!answer.is_array() || answer.size() != count)
    throw Error(ErrorCode::ProtocolError, "Execute Script: the presence is not one per locator");
  std::vector<std::optional<bool>> presence;
  for (const Json& present : answer) {
    if (present.is_null()) {
      // An empty optional means undecided and must not be read as false, which says the page holds
      // no match.
      presence.emplace_back();
    } else if (present.is_boolean()) {
      presence.emplace_back(present.get<bool>());
    } else {
      throw Error(ErrorCode::ProtocolError, "Execute Script: a presence has another shape");
    }
  }
  return presence;
}

Json PageTextScript() { return Json{{"script", scripts::kPageText}, {"args", Json::array()}}; }

Json ValueNowScript(const Locator& locator) {
  // Takes the single pair out of a one-element list, so the script gets [using, selector] itself
  // and not a list of pairs.
  return Json{{"script", std::string(scripts::kFindNow) + scripts::kValueNow},
              {"args", Json::array({LocatorQueries({locator}).at(0)})}};
}

std::optional<std::string> FieldValue(const Json& answer) {
  // No field gives nullopt, while a field that is empty gives an empty string.
  if (answer.is_null()) return std::nullopt;
  if (!answer.is_string())
    throw Error(ErrorCode::ProtocolError, "Execute Script: a field's value is not a text");
  return answer.get<std::string>();
}

std::string VisibleText(const Json& answer) {
  if (!answer.is_string())
    throw Error(ErrorCode::ProtocolError, "Execute Script: the page's text is not a text");
  return answer.get<std::string>();
}

}  // namespace browser
