#pragma once
// The version a program file carries in its resources (Windows). Chrome on
// Windows is a GUI program that answers "--version" with nothing, so its
// version is read from the file.
#include <filesystem>
#include <optional>
#include <string>

namespace tavelune::platform {

// "major.minor.build.patch" of the file's version resource; nullopt where
// there is none or the system keeps no such resources (POSIX).
std::optional<std::string> FileVersionResource(const std::filesystem::path& program);

// Whether a browser may be asked "--version" to learn its version: on POSIX it
// prints it and ends; on Windows Chrome would open a window instead.
bool BrowserAnswersVersionOption();

}  // namespace tavelune::platform
