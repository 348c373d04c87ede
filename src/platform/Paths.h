#pragma once
// Where programs are: our own folder, the PATH, and the usual install places.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelune::platform {

// Paths to and from UTF-8 text, whatever the system's code page (a plain
// path.string() is in the ANSI code page on Windows).
std::string PathToUtf8(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(const std::string& text);

// The folder that holds the running program; empty when it cannot be told.
std::filesystem::path ProgramDirectory();

// `baseName` as a program file name here: "chromedriver" or "chromedriver.exe".
std::string ExecutableFileName(const std::string& baseName);

// Whether `path` is a regular file that we may run.
bool IsExecutableFile(const std::filesystem::path& path);

// The first executable file named `fileName` in a folder of PATH.
std::optional<std::filesystem::path> FindOnPath(const std::string& fileName);

// Where Google Chrome (or Chromium) is usually installed, most likely first,
// and the program names to look for on PATH.
std::vector<std::filesystem::path> ChromeInstallLocations();
std::vector<std::string> ChromeProgramNames();

}  // namespace tavelune::platform
