#include "browser/PageLookup.h"

#include "browser/LocatorQuery.h"

namespace browser {

using Json = nlohmann::json;

const char* const kFindNowFunction = R"(
  const findNow = ([using, selector]) => {
    let el = null;
    try {
      if (using === 'xpath')
        el = document.evaluate(selector, document, null,
                               XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
      else if (using === 'css selector')
        el = document.querySelector(selector);
    } catch (e) {
      // Find Element tells what is wrong with the selector.
    }
    return el instanceof Element ? el : null;
  };)";

Json LocatorQueries(const std::vector<Locator>& locators) {
  Json queries = Json::array();
  for (const Locator& locator : locators) {
    const LocatorQuery query = ToLocatorQuery(locator);
    queries.push_back(Json::array({std::string(query.strategy), query.selector}));
  }
  return queries;
}

Json PresenceScript(const std::vector<Locator>& locators) {
  // Null wherever Find Elements may answer otherwise: a link text, a selector
  // it would refuse, an XPath that also selects what is not an element.
  const std::string script = R"(
  const presentNow = ([using, selector]) => {
    try {
      if (using === 'css selector') return document.querySelector(selector) !== null;
      if (using !== 'xpath') return null;
      const nodes = document.evaluate(selector, document, null,
                                      XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
      for (let i = 0; i < nodes.snapshotLength; ++i)
        if (!(nodes.snapshotItem(i) instanceof Element)) return null;
      return nodes.snapshotLength > 0;
    } catch (e) {
      return null;
    }
  };
  return arguments[0].map(presentNow);)";
  return Json{{"script", script}, {"args", Json::array({LocatorQueries(locators)})}};
}

std::vector<std::optional<bool>> Presence(const Json& answer, size_t count) {
  if (!answer.is_array() || answer.size() != count)
    throw Error(ErrorCode::ProtocolError, "Execute Script: the presence is not one per locator");
  std::vector<std::optional<bool>> presence;
  for (const Json& present : answer) {
    if (present.is_null()) {
      presence.emplace_back();
    } else if (present.is_boolean()) {
      presence.emplace_back(present.get<bool>());
    } else {
      throw Error(ErrorCode::ProtocolError, "Execute Script: a presence has another shape");
    }
  }
  return presence;
}

Json PageTextScript() {
  return Json{{"script",
               "const body = document.body;\n"
               "return body ? body.innerText.normalize('NFKC') : '';"},
              {"args", Json::array()}};
}

Json ValueNowScript(const Locator& locator) {
  const std::string script = std::string(kFindNowFunction) + R"(
  const el = findNow(arguments[0]);
  return el && typeof el.value === 'string' ? el.value : null;)";
  return Json{{"script", script}, {"args", Json::array({LocatorQueries({locator}).at(0)})}};
}

std::optional<std::string> FieldValue(const Json& answer) {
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
