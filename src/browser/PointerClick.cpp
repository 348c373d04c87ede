#include "browser/PointerClick.h"

#include <string>

#include "browser/WebDriverCommands.h"

namespace browser {

using Json = nlohmann::json;

Json MouseSource(Json actions) {
  return Json{{"type", "pointer"},
              {"id", "mouse"},
              {"parameters", {{"pointerType", "mouse"}}},
              {"actions", std::move(actions)}};
}

Json PointerClickSteps(std::string_view elementId) {
  const Json onTheElement{{kElementReferenceKey, std::string(elementId)}};
  return Json::array({
      {{"type", "pointerMove"}, {"duration", 0}, {"origin", onTheElement}, {"x", 0}, {"y", 0}},
      {{"type", "pointerDown"}, {"button", 0}},
      {{"type", "pointerUp"}, {"button", 0}},
  });
}

Json PacingSource(const std::vector<bool>& awaited) {
  // U+E000 stands for no key; this source never presses it.
  const Json releaseUnpressed{{"type", "keyUp"}, {"value", "\xEE\x80\x80"}};
  const Json pause{{"type", "pause"}, {"duration", 0}};
  Json actions = Json::array();
  for (const bool wait : awaited) actions.push_back(wait ? pause : releaseUnpressed);
  return Json{{"type", "key"}, {"id", "pacing"}, {"actions", std::move(actions)}};
}

Json PointerClickParameters(std::string_view elementId, bool paced) {
  Json sources = Json::array({MouseSource(PointerClickSteps(elementId))});
  // Moved and pressed without a wait; the release is awaited.
  if (paced) sources.push_back(PacingSource({false, false, true}));
  return Json{{"actions", std::move(sources)}};
}

bool PointerClickWasNotDispatched(ErrorCode code) {
  // The move comes first and fails on its own target (gone, not shown,
  // outside the page) before anything is sent to the page.
  return code == ErrorCode::ElementNotInteractable || code == ErrorCode::MoveTargetOutOfBounds ||
         code == ErrorCode::StaleElementReference || code == ErrorCode::NoSuchElement ||
         code == ErrorCode::SessionClosed;
}

}  // namespace browser
