#pragma once
// <windows.h> as the platform code uses it, and system texts as UTF-8.
// NOMINMAX and WIN32_LEAN_AND_MEAN are set for every target by the build
// (tavelune_common), so no file defines them on its own.
#ifdef _WIN32
#if !defined(NOMINMAX) || !defined(WIN32_LEAN_AND_MEAN)
#error "Windows code must be built with tavelune_common's definitions"
#endif
#include <windows.h>

#include <string>
#include <string_view>

// A flag of CreateWaitableTimerExW since Windows 10 1803 that MinGW-w64's
// headers lack.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tavelune::platform {

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

// The system's text for a Win32 error code, in the user's language and as
// UTF-8 (never the ANSI code page), on one line; "error N" when there is none.
std::string SystemErrorText(DWORD error);

}  // namespace tavelune::platform
#endif  // _WIN32
