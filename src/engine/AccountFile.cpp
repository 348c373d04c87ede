#include <fstream>
#include <iterator>
#include <string>

#include "engine/EngineState.h"
#include "engine/SmbcApi.h"
#include "engine/Utf8.h"

namespace {

constexpr const char* kAccountFileName = "smbc_info.json";

// Nothing of the file's content may reach a log line: the parser's error
// text quotes what it read, so it is never shown.
bool ParseAccountFile(nlohmann::json& out) {
  std::ifstream file(kAccountFileName, std::ios::binary);
  if (!file) return false;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return false;
  // nlohmann::json would skip a byte-order mark silently; the file must not have one.
  if (text.starts_with("\xEF\xBB\xBF")) return false;
  if (!tavelune::IsValidUtf8(text)) return false;
  auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return false;
  out = std::move(parsed);
  return true;
}

}  // namespace

bool Smbc_ReadFiles(const Param&) {
  nlohmann::json parsed;
  if (!ParseAccountFile(parsed)) {
    Smbc_WriteLog("NG:smbc_info.jsonファイルの読み込み失敗");
    return RET_NG;
  }
  tavelune::AccountRecord() = std::move(parsed);
  Smbc_WriteLog("口座情報を読み込み完了");
  return RET_OK;
}
