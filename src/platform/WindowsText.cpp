// UTF-8 and the system's UTF-16 texts. Windows' ANSI functions answer in the
// code page (CP932 on a Japanese system), which the UTF-8 log cannot show.
#ifdef _WIN32
#include "platform/WindowsApi.h"

namespace tavelune::platform {

std::string Utf8FromWide(std::wstring_view wide) {
  // A size of 0 makes the conversion call fail, so empty text is answered here.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // The first call only measures, the second fills. With an explicit size no terminating null is
  // counted: two kanji (2 UTF-16 units) give a length of 6.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // Measured, then filled, as in Utf8FromWide; the length counts UTF-16 units, not bytes.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string SystemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer in `text`, hence the cast
  // of &text. IGNORE_INSERTS leaves placeholders such as %1 alone, since no arguments are passed
  // for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 && text ? std::wstring(text, length) : std::wstring();
  // The text is copied by now; LocalFree accepts the null left by a failed lookup.
  LocalFree(text);
  // System messages usually end in a line break; as spaces, those fall to the trimming below.
  for (auto& c : message)
    if (c == L'\r' || c == L'\n') c = L' ';
  while (!message.empty() && message.back() == L' ') message.pop_back();
  if (message.empty()) return "error " + std::to_string(error);
  return Utf8FromWide(message);
}

}  // namespace tavelune::platform
#endif  // _WIN32
