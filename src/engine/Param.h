#pragma once
// Order parameters: control key -> the control's value when a button was pressed.
#include <map>
#include <string>
#include <string_view>
#include <variant>

using ParamValue = std::variant<std::string, bool>;
using Param = std::map<std::string, ParamValue, std::less<>>;

namespace tavelune {

// Text of an input or drop-down; empty when the key is absent or holds a check box.
inline std::string ParamText(const Param& param, std::string_view key) {
  auto it = param.find(key);
  if (it == param.end()) return {};
  if (auto* text = std::get_if<std::string>(&it->second)) return *text;
  return {};
}

// State of a check box; false when the key is absent or holds text.
inline bool ParamChecked(const Param& param, std::string_view key) {
  auto it = param.find(key);
  if (it == param.end()) return false;
  if (auto* checked = std::get_if<bool>(&it->second)) return *checked;
  return false;
}

}  // namespace tavelune
