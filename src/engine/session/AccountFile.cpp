#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/SmbcApi.h"
#include "engine/session/EngineState.h"
#include "engine/text/Utf8.h"
#include "site/AccountKeys.h"

namespace {

constexpr const char* kAccountFileName = "smbc_info.json";

enum class FileRead { Read, Missing, NotJson };

// Nothing of the file's content may reach a log line: the parser's error
// text quotes what it read, so it is never shown.
FileRead ParseAccountFile(nlohmann::json& out) {
  std::ifstream file(kAccountFileName, std::ios::binary);
  if (!file) return FileRead::Missing;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return FileRead::Missing;
  // nlohmann::json would skip a byte-order mark silently; the file must not have one.
  if (text.starts_with("\xEF\xBB\xBF")) return FileRead::NotJson;
  if (!tavelune::IsValidUtf8(text)) return FileRead::NotJson;
  auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return FileRead::NotJson;
  out = std::move(parsed);
  return FileRead::Read;
}

// The working directory, where the file is looked for, as UTF-8.
std::string FolderRead() {
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  if (error) return "(不明)";
  const std::u8string text = folder.u8string();
  return std::string(text.begin(), text.end());
}

// The members every job needs that the file lacks or holds as no text,
// named in one line; never a value.
void SayMissingMembers(const nlohmann::json& record) {
  std::string missing;
  for (const char* key : {tavelune::kBranchKey, tavelune::kAccountNumberKey,
                          tavelune::kLoginPasswordKey, tavelune::kTradingPasswordKey}) {
    const bool present = record.is_object() && record.contains(key) && record.at(key).is_string();
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(key);
  }
  if (!missing.empty()) Smbc_WriteLog("NG:smbc_info.jsonに文字列の項目がありません: " + missing);
}

}  // namespace

bool Smbc_ReadFiles(const Param&) {
  nlohmann::json parsed;
  const FileRead read = ParseAccountFile(parsed);
  if (read != FileRead::Read) {
    Smbc_WriteLog("NG:smbc_info.jsonファイルの読み込み失敗");
    Smbc_WriteLog(
        read == FileRead::Missing
            ? "smbc_info.jsonが見つかりません。読み込んだフォルダ: " + FolderRead()
            : "smbc_info.jsonをJSON（UTF-8、BOMなし）として読めません。読み込んだフォルダ: " +
                  FolderRead());
    return RET_NG;
  }
  tavelune::AccountRecord() = std::move(parsed);
  Smbc_WriteLog("口座情報を読み込み完了");
  SayMissingMembers(tavelune::AccountRecord());
  return RET_OK;
}
