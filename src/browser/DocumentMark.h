#pragma once
// Telling a new document from the one a click was made on (the mark rule,
// scripts/document_mark.js): the old document is marked in the look before
// the click (HitTarget.h's ClickCheckScript), and a document without the mark
// is a new one.
#include <string>

#include <nlohmann/json.hpp>

namespace browser {

enum class DocumentState {
  Replaced,     // a new document, without the mark
  Marked,       // still the marked one
  ClickStopped  // still the marked one, and the click guard stopped the click
};
// Execute Script parameters that answer how the current document stands
// against `mark`; the answer reads with DocumentStateOf.
nlohmann::json DocumentMarkedScript(const std::string& mark);
// Throws browser::Error(ProtocolError) for an answer of another shape.
DocumentState DocumentStateOf(const nlohmann::json& answer);

}  // namespace browser
