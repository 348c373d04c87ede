/*
 * Builds a small form as a URL, the entries to fill in on it, and the scripts that find its
 * elements and read back what happened. The record read back is compared with a fixed string, so
 * the page, the entries and that string must change together.
 */
#include "browser/ActionSelfCheck.h"

#include <cstdio>

#include "browser/PageScripts.h"

namespace browser {
namespace {

using Json = nlohmann::json;

// A field, a choice through its label, and the record of what the page saw.
constexpr const char* kForm = R"(<!doctype html><title>-</title>
<input id="f"><label><input type="radio" id="c"><span id="s">c</span></label><pre id="log"></pre>
)";

std::string Page() {
  return std::string(kForm) + "<script>\n" + scripts::kSelfCheckPage + "</script>";
}

std::string PercentEncoded(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte of 0x80 or more would otherwise reach %02X sign-extended
    // and overflow the two digits; '<' gives %3C.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z')) {
      out.push_back(c);
      continue;
    }
    char code[4];
    std::snprintf(code, sizeof code, "%%%02X", byte);
    out += code;
  }
  return out;
}

std::string Expected() {
  const auto click = [](const std::string& on) {
    return "mousedown:" + on + " mouseup:" + on + " click:" + on + " ";
  };
  const auto key = [](const std::string& name) {
    return "keydown:f:" + name + "@f keyup:f:" + name + "@f ";
  };
  // Clicking the label's span also makes the browser click its radio, hence the extra "click:c".
  // The trailing spaces count in the comparison.
  return click("f") + key("End") + key("7") + key("x") + click("s") + "click:c " + click("f") +
         key("End") + key("9");
}

}  // namespace

std::string SelfCheckPageUrl() { return "data:text/html;charset=utf-8," + PercentEncoded(Page()); }

std::vector<FormEntry> SelfCheckEntries() {
  return {TypeEntry(ByXPath("//*[@id='f']"), "7x"), ChoiceEntry(ByXPath("//*[@id='s']")),
          TypeEntry(ByXPath("//*[@id='f']"), "9")};
}

Json SelfCheckElementsScript() {
  return Json{{"script", scripts::kSelfCheckElements}, {"args", Json::array()}};
}

Json SelfCheckLogScript() {
  return Json{{"script", scripts::kSelfCheckLog}, {"args", Json::array()}};
}

bool SelfCheckPassed(const Json& answer) {
  // The size test must precede the indexing, which is undefined past a const array's end. "7x9"
  // needs the 9 appended after 7x.
  return answer.is_array() && answer.size() == 3 && answer[0] == Expected() && answer[1] == "7x9" &&
         answer[2] == true;
}

}  // namespace browser
