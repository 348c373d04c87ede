#pragma once
// Where programs are: our own folder, the PATH, and the usual install places.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelune::platform {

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
