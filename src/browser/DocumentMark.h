#pragma once
// Telling a new document from the one a click was made on: the old document
// is marked before the click, and a document without the mark is a new one.
// A button swapped by the page, or a form posted a moment after the click,
// leaves the mark in place until the answer has replaced the page.
#include <string>

#include <nlohmann/json.hpp>

namespace browser {

// Execute Script parameters that put `mark` on the current document.
nlohmann::json DocumentMarkScript(const std::string& mark);
enum class DocumentState {
  Replaced,     // a new document, without the mark
  Marked,       // still the marked one
  ClickStopped  // still the marked one, and the click guard stopped the click
};
// Execute Script parameters that answer how the current document stands
// against `mark` (see HitTarget.h for the guard); the answer reads with
// DocumentStateOf.
nlohmann::json DocumentMarkedScript(const std::string& mark);
// Throws browser::Error(ProtocolError) for an answer of another shape.
DocumentState DocumentStateOf(const nlohmann::json& answer);

}  // namespace browser
