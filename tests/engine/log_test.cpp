// The log sink and the timestamped line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <thread>

#include "engine/SmbcApi.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/Log.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAre;

TEST(WriteLog, StampsMonthDayYearAndTimeFromTheEngineClock) {
  // The fraction of 999,999 microseconds must be dropped: rounding would give 08:59:01.
  FakeClock clock(At(2024, 3, 7, 8, 59, 0, 999'999));
  tavelune::SetEngineClock(&clock);
  LogCapture log;
  Smbc_WriteLog("開始時間の1分前になりました");
  clock.Set(At(2009, 12, 31, 23, 5, 9));
  Smbc_WriteLog("x");
  // The clock is a local variable, so the engine must let go of its address before the test ends.
  tavelune::SetEngineClock(nullptr);
  EXPECT_THAT(log.Lines(), ElementsAre("03/07/24 08:59:00, 開始時間の1分前になりました",
                                       "12/31/09 23:05:09, x"));
}

TEST(WriteLog, FormatIgnoresTheUsersLocale) {
  // Copied into a string, because later setlocale calls may overwrite the text that the pointer
  // refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* japanese = nullptr;
  // The name of the locale differs between systems. A successful setlocale also switches to it, so
  // each way out of the test has to switch back.
  for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8", "Japanese_Japan.932"})
    if (std::setlocale(LC_ALL, name)) {
      japanese = name;
      break;
    }
  if (!japanese) GTEST_SKIP() << "no Japanese locale on this machine";
  try {
    std::locale::global(std::locale(japanese));
  } catch (const std::runtime_error&) {
    // MinGW's C++ library has the C locale only, whatever the C runtime has.
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "the C++ library has no locale " << japanese;
  }
  const auto stamp = tavelune::FormatTimestamp(At(2024, 3, 7, 8, 59, 0));
  // Setting the global C++ locale also sets the C locale, so the previous C locale has to be
  // restored after it.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(stamp, "03/07/24 08:59:00");
}

TEST(LogSink, LinesFromTwoThreadsStayWholeAndInTheirOrder) {
  LogCapture log;
  constexpr int kLines = 2000;
  auto writer = [](const std::string& tag) {
    for (int i = 0; i < kLines; ++i)
      tavelune::LogLine(tag + std::to_string(i) + std::string(40, '.'));
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  int nextA = 0, nextB = 0;
  for (const auto& line : log.Lines()) {
    // A line is a tag of one character, the number and 40 dots: a123 with its dots has 44
    // characters. This check comes first because the substr below subtracts 41 from the size,
    // which would wrap around on a shorter line.
    ASSERT_EQ(line.size(), 1 + std::to_string(line[0] == 'a' ? nextA : nextB).size() + 40) << line;
    // Each thread has its own counter, since only the order within a thread is fixed.
    int& next = line[0] == 'a' ? nextA : nextB;
    ASSERT_EQ(line.substr(1, line.size() - 41), std::to_string(next)) << line;
    ++next;
  }
  // The loop would also pass if the last lines were lost; the totals rule that out.
  EXPECT_EQ(nextA, kLines);
  EXPECT_EQ(nextB, kLines);
}

TEST(LogSink, WithoutAListenerLinesStillGoToStandardError) {
  tavelune::SetLogListener({});
  ::testing::internal::CaptureStderr();
  tavelune::LogLine("after the window closed");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after the window closed\n");
}

}  // namespace

namespace {

TEST(JobRecord, HoldsTheWindowsAndTheDiagnosticLinesOfTheLastJobOnly) {
  testing_support::LogCapture log;
  tavelune::LogLine("an earlier job's line");
  // Drops what was recorded before, so the earlier line must be absent from the details below.
  tavelune::StartJobRecord();
  tavelune::LogLine("NG:在庫数の取得処理に失敗");
  tavelune::DiagnosticLine("detail: element StockPage.sellableQuantity");
  EXPECT_EQ(Smbc_GetLastJobDetails(),
            "NG:在庫数の取得処理に失敗\ndetail: element StockPage.sellableQuantity\n");
}

TEST(JobRecord, KeepsTheLatestLinesOfAJobThatWritesMany) {
  testing_support::LogCapture log;
  tavelune::StartJobRecord();
  for (std::size_t i = 0; i <= tavelune::kJobRecordLines; ++i)
    tavelune::DiagnosticLine("line " + std::to_string(i));
  const std::string record = Smbc_GetLastJobDetails();
  EXPECT_EQ(record.find("line 0\n"), std::string::npos);
  EXPECT_EQ(record.rfind("line 1\n", 0), 0u);
  EXPECT_NE(record.find("line " + std::to_string(tavelune::kJobRecordLines) + "\n"),
            std::string::npos);
}

}  // namespace
