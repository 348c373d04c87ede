#include "browser/DocumentMark.h"

#include "browser/Error.h"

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
  return {{"script", std::string("return window.") + kMarkProperty + " === arguments[0];"},
          {"args", nlohmann::json::array({mark})}};
}

bool HoldsDocumentMark(const nlohmann::json& answer) {
  if (!answer.is_boolean())
    throw Error(ErrorCode::ProtocolError, "Execute Script: the document mark is not a boolean");
  return answer.get<bool>();
}

}  // namespace browser
