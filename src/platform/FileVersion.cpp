/*
 * Reads a program's four-part version from its Windows version resource, and has a POSIX
 * counterpart that reports none. The two functions complement each other: where the file cannot be
 * asked, the browser can.
 */
#include "platform/FileVersion.h"

#ifdef _WIN32
#include <vector>

#include "platform/WindowsApi.h"
// After windows.h, whose types it needs.
#include <winver.h>
#endif

namespace tavelune::platform {

#ifdef _WIN32

std::optional<std::string> FileVersionResource(const std::filesystem::path& program) {
  const std::wstring name = program.wstring();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, data.data())) return std::nullopt;
  // VerQueryValueW points this into data, so the buffer must outlive its use.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
         std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
         std::to_string(LOWORD(info->dwFileVersionLS));
}

bool BrowserAnswersVersionOption() { return false; }

#else

std::optional<std::string> FileVersionResource(const std::filesystem::path&) {
  return std::nullopt;
}

bool BrowserAnswersVersionOption() { return true; }

#endif

}  // namespace tavelune::platform
