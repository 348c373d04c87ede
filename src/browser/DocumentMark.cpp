/*
 * Builds the script that asks the page whether it still carries a given mark, and turns the
 * script's one-word answer into a DocumentState.
 */
#include "browser/DocumentMark.h"

#include "browser/Error.h"
#include "browser/PageScripts.h"

namespace browser {

nlohmann::json DocumentMarkedScript(const std::string& mark) {
  return {{"script",
           std::string(scripts::kClickGuard) + scripts::kDocumentMark + scripts::kDocumentMarked},
          {"args", nlohmann::json::array({mark})}};
}

DocumentState DocumentStateOf(const nlohmann::json& answer) {
  if (answer == "replaced") return DocumentState::Replaced;
  if (answer == "marked") return DocumentState::Marked;
  if (answer == "stopped") return DocumentState::ClickStopped;
  // An answer that is not a string compares unequal to all three words and ends here too.
  throw Error(ErrorCode::ProtocolError, "Execute Script: the document's state has another shape");
}

}  // namespace browser
