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
// Execute Script parameters that answer whether the current document holds `mark`.
nlohmann::json DocumentMarkedScript(const std::string& mark);
// Reads the answer; throws browser::Error(ProtocolError) for one of another shape.
bool HoldsDocumentMark(const nlohmann::json& answer);

}  // namespace browser
