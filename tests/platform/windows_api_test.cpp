// The Windows-only helpers: UTF-8 system texts, the job object's set-up, the
// header's options. Nothing to test elsewhere.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/text/Utf8.h"
#include "platform/Process.h"
#include "platform/WindowsApi.h"
#include "platform/WindowsJob.h"

// <windows.h> through our header must leave std::min and std::max alone.
#if defined(min) || defined(max)
#error "windows.h defined min or max"
#endif
static_assert(std::max(1, 2) == 2 && std::min(1, 2) == 1);
static_assert(CREATE_WAITABLE_TIMER_HIGH_RESOLUTION == 0x2);

namespace {

namespace platform = tavelune::platform;

TEST(WindowsText, Utf16AndUtf8RoundTrip) {
  const std::string utf8 = "口座 7654321 現引・現渡 🗾";
  const std::wstring wide = platform::WideFromUtf8(utf8);
  EXPECT_EQ(wide.size(), 19u);  // the map is two UTF-16 units
  EXPECT_EQ(platform::Utf8FromWide(wide), utf8);
}

TEST(WindowsText, SystemTextsAreOneLineOfUtf8) {
  for (const DWORD error :
       {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_BAD_EXE_FORMAT}}) {
    const std::string text = platform::SystemErrorText(error);
    EXPECT_TRUE(tavelune::IsValidUtf8(text)) << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text, "error " + std::to_string(error));
    EXPECT_FALSE(text.empty());
  }
  EXPECT_EQ(platform::SystemErrorText(0x2000FFFF), "error 536936447");
}

TEST(JobObject, ASetUpTheSystemRefusesIsAnError) {
  EXPECT_THROW(platform::KillJobProcessesOnClose(nullptr), platform::ProcessError);
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  ASSERT_NE(job, nullptr);
  EXPECT_NO_THROW(platform::KillJobProcessesOnClose(job));
  EXPECT_TRUE(platform::WaitUntilJobIsEmpty(job, std::chrono::milliseconds(0)));
  CloseHandle(job);
}

}  // namespace
#endif  // _WIN32
