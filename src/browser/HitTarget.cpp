/*
 * Builds Execute Script parameters for looking at the page before a click, and reads the answers
 * back strictly. An answer must go to the reader that matches its builder: ClickCheckOf for
 * ClickCheckScript, ClearToClick for LoneClickCheckScript. The second takes no "loading" and
 * throws on it.
 */
#include "browser/HitTarget.h"

#include "browser/Error.h"
#include "browser/PageScripts.h"
#include "browser/WebDriverCommands.h"

namespace browser {

nlohmann::json LoadCompleteScript(std::chrono::milliseconds wait) {
  return {{"script", std::string(scripts::kLoadedWithin) + scripts::kLoadComplete},
          {"args", nlohmann::json::array({wait.count()})}};
}

nlohmann::json ClickCheckScript(const std::string& element, const std::string& mark,
                                std::optional<std::chrono::milliseconds> loadWait) {
  const std::string script = std::string(scripts::kDocumentMark) + scripts::kHitTarget +
                             scripts::kClickGuard + scripts::kLoadedWithin + scripts::kClickCheck;
  // The arguments are positional, so a null holds the third place when no load wait is asked for.
  // The element travels as a WebDriver element reference, an object under kElementReferenceKey,
  // not as a bare id string.
  return {{"script", script},
          {"args", nlohmann::json::array(
                       {mark, nlohmann::json{{kElementReferenceKey, element}},
                        loadWait ? nlohmann::json(loadWait->count()) : nlohmann::json(nullptr)})}};
}

ClickCheck ClickCheckOf(const nlohmann::json& answer) {
  if (answer.is_boolean()) return answer.get<bool>() ? ClickCheck::Clear : ClickCheck::NotClear;
  // Comparing JSON of another type with a string is simply false, so a null or a number falls
  // through to the throw.
  if (answer == "loading") return ClickCheck::Loading;
  throw Error(ErrorCode::ProtocolError, "Execute Script: the click check has another shape");
}

nlohmann::json LoneClickCheckScript(const std::string& element) {
  return {{"script", std::string(scripts::kHitTarget) + scripts::kLoneClickCheck},
          {"args", nlohmann::json::array({nlohmann::json{{kElementReferenceKey, element}}})}};
}

bool ClearToClick(const nlohmann::json& answer) {
  if (!answer.is_boolean())
    throw Error(ErrorCode::ProtocolError, "Execute Script: the click check is not a boolean");
  return answer.get<bool>();
}

}  // namespace browser
