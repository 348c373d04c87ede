/*
 * Finds programs and converts paths, with one set of helpers for Windows and one for POSIX. Both
 * sets define the same names, among them the PATH separator, the PATH text and the test for an
 * executable, and the shared search at the end is built on these. A change to one set's signatures
 * therefore has to be matched in the other.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include "platform/WindowsApi.h"
#else
#include <unistd.h>
#endif

namespace tavelune::platform {
namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

constexpr wchar_t kPathSeparator = L';';

// An unset variable and an empty one both come back as empty text, since a string cannot be built
// from null.
std::wstring Environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

std::wstring PathVariable() { return Environment(L"PATH"); }

}  // namespace

fs::path ProgramDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the path was cut off, so only a shorter one is
    // accepted. Otherwise the buffer doubles, from 260 to 520 to 1040 characters, and the call is
    // repeated.
    if (length < buffer.size()) return fs::path(buffer.substr(0, length)).parent_path();
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExecutableFileName(const std::string& baseName) { return baseName + ".exe"; }

bool IsExecutableFile(const fs::path& path) {
  std::error_code error;
  // With the error code a missing or unreadable path yields false instead of an exception.
  return fs::is_regular_file(path, error);
}

std::vector<fs::path> ChromeInstallLocations() {
  const fs::path chrome = fs::path(L"Google") / L"Chrome" / L"Application" / L"chrome.exe";
  std::vector<fs::path> locations;
  for (const wchar_t* base : {L"ProgramFiles", L"ProgramFiles(x86)", L"LOCALAPPDATA"}) {
    const std::wstring folder = Environment(base);
    // An unset base is skipped, as it would leave a path relative to the current folder.
    if (!folder.empty()) locations.push_back(fs::path(folder) / chrome);
  }
  return locations;
}

std::vector<std::string> ChromeProgramNames() { return {"chrome.exe"}; }

#else

namespace {

constexpr char kPathSeparator = ':';

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string PathVariable() { return Environment("PATH"); }

}  // namespace

fs::path ProgramDirectory() {
  std::error_code error;
  // On Linux this link names the running program's file; where it cannot be read, the result is
  // empty.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

std::string ExecutableFileName(const std::string& baseName) { return baseName; }

bool IsExecutableFile(const fs::path& path) {
  std::error_code error;
  // The file type is checked too, because directories usually pass X_OK, which for them means
  // permission to enter.
  return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::vector<fs::path> ChromeInstallLocations() {
  return {"/usr/bin/google-chrome-stable", "/usr/bin/google-chrome", "/opt/google/chrome/chrome",
          "/usr/bin/chromium", "/usr/bin/chromium-browser"};
}

std::vector<std::string> ChromeProgramNames() {
  return {"google-chrome-stable", "google-chrome", "chromium", "chromium-browser"};
}

#endif

std::string PathToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  // char8_t and char are distinct types, so the bytes are copied one by one, unchanged.
  return std::string(text.begin(), text.end());
}

fs::path PathFromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::optional<fs::path> FindOnPath(const std::string& fileName) {
  // Wide text on Windows and narrow on POSIX; auto lets the loop serve both.
  const auto path = PathVariable();
  std::size_t start = 0;
  // "/a::/b" has 6 characters: the pieces start at 0, 3 and 4, and the last sets start to 7, which
  // ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find(kPathSeparator, start);
    if (end == path.npos) end = path.size();
    const auto folder = path.substr(start, end - start);
    // An empty entry, which POSIX shells take as the current folder, is passed over.
    if (!folder.empty()) {
      fs::path candidate = fs::path(folder) / PathFromUtf8(fileName);
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace tavelune::platform
