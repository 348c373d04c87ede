#include "browser/DocumentMark.h"

#include "browser/Error.h"
#include "browser/HitTarget.h"

namespace browser {

namespace {

// A property of the window object, which a new document does not inherit.
constexpr const char* kMarkProperty = "__taveluneDocumentMark";

}  // namespace

nlohmann::json DocumentMarkScript(const std::string& mark) {
  return {{"script", std::string("window.") + kMarkProperty + " = arguments[0];"},
          {"args", nlohmann::json::array({mark})}};
}

nlohmann::json DocumentMarkedScript(const std::string& mark) {
  return {{"script", std::string("if (window.") + kMarkProperty +
                         " !== arguments[0]) return 'replaced';\n"
                         "return " +
                         kGuardTripped + " >= 0 ? 'stopped' : 'marked';"},
          {"args", nlohmann::json::array({mark})}};
}

DocumentState DocumentStateOf(const nlohmann::json& answer) {
  if (answer == "replaced") return DocumentState::Replaced;
  if (answer == "marked") return DocumentState::Marked;
  if (answer == "stopped") return DocumentState::ClickStopped;
  throw Error(ErrorCode::ProtocolError, "Execute Script: the document's state has another shape");
}

}  // namespace browser
