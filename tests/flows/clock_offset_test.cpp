// The PC clock's offset against time servers, measured by SNTP against a
// responder on the loopback; never against a real server.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/ParamKeys.h"
#include "engine/time/ClockOffset.h"
#include "support/AccountFile.h"
#include "support/FlowFixture.h"
#include "support/SntpResponder.h"
#include "support/TempWorkDir.h"

using tavelune::KEY_OPT1;
using tavelune::KEY_OPT2;
using tavelune::KEY_STR_HOUR;

namespace {

using namespace testing_support;
using namespace std::chrono_literals;
using std::chrono::microseconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const char* const kUnknown = "時刻サーバーに接続できないため、PCの時計のずれは不明です";

// Settings with a single server, so a result can come from nowhere else. The short default timeout
// keeps the cases that wait for no answer quick; cases that need a good answer pass 2000ms, so
// that a busy machine does not fail them.
tavelune::ClockCheckSettings Only(const tavelune::TimeServer& server,
                                  std::chrono::milliseconds timeout = 300ms) {
  return {{server}, timeout};
}

// --- Measuring -------------------------------------------------------------------

struct OffsetCase {
  const char* name;
  // Positive when the server's time is later than the PC's, the opposite sign to pcAhead:
  // 2'000'000us here is measured as about -2'000'000.
  microseconds serverAhead;
  // Whether the line made from the offset must start with the warning prefix.
  bool warns;
};

// Exact but for how much longer one way took than the other, which is at
// most the round trip: on loopback well under 10 ms, unless a busy machine
// held up one way.
double OffsetBound(const tavelune::ClockOffset& offset) {
  // Half the round trip is the largest error that uneven ways can cause, with 1 ms on top. The 10
  // ms floor rules up to a round trip of 18 ms (9 + 1); a round trip of 30 ms allows 16 ms.
  return std::max(10'000.0, double(offset.roundTrip.count()) / 2 + 1'000.0);
}

class MeasuredOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

// Measures over a real loopback socket, then feeds the result to the message, so the sign and the
// warning limit are tested on a measured value and not just on a made-up one.
TEST_P(MeasuredOffsetTest, IsTheResponderOffsetWithinTenMilliseconds) {
  const OffsetCase& c = GetParam();
  SntpResponder responder(SntpAnswer::Correct, c.serverAhead);
  const auto offset = tavelune::MeasureClockOffset(Only(responder.Server(), 2000ms));
  ASSERT_TRUE(offset);
  const double bound = OffsetBound(*offset);
  EXPECT_NEAR(double(offset->pcAhead.count()), double(-c.serverAhead.count()), bound)
      << "round trip " << offset->roundTrip.count() << " us";
  // The bound above grows with the round trip, so without this limit a very slow exchange would
  // let almost any offset through.
  EXPECT_LT(offset->roundTrip, 1s);
  EXPECT_EQ(offset->server, "127.0.0.1");
  const std::string line = tavelune::ClockOffsetMessage(offset);
  // rfind at position 0 is a test for a prefix. Comparing it with the flag checks both ways: a
  // large offset must warn and a small one must not.
  EXPECT_EQ(line.rfind("注意:", 0) == 0, c.warns) << line;
}

// The offsets keep well away from the half second at which the line turns into a warning: 0.3 s is
// the nearest below and 1.5 s the nearest above, so measuring error cannot tip a row over.
INSTANTIATE_TEST_SUITE_P(Offsets, MeasuredOffsetTest,
                         ::testing::Values(OffsetCase{"InStep", 0us, false},
                                           OffsetCase{"PcBehindALittle", 200'000us, false},
                                           OffsetCase{"PcAheadALittle", -300'000us, false},
                                           OffsetCase{"PcBehindTwoSeconds", 2'000'000us, true},
                                           OffsetCase{"PcAheadOneAndAHalfSeconds", -1'500'000us,
                                                      true},
                                           OffsetCase{"PcAnHourAhead", -3'600'000'000us, true}),
                         [](const auto& row) { return std::string(row.param.name); });

class FaultyAnswerTest : public ::testing::TestWithParam<SntpAnswer> {};

// The responder is 5 s ahead, so a faulty answer taken at its word would give an offset and fail
// the test. The request count shows that the server was really asked, and that the missing offset
// does not come from a request that never left.
TEST_P(FaultyAnswerTest, GivesNoOffset) {
  SntpResponder responder(GetParam(), 5'000'000us);
  EXPECT_FALSE(tavelune::MeasureClockOffset(Only(responder.Server())));
  EXPECT_GE(responder.Requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyAnswerTest,
                         ::testing::Values(SntpAnswer::Silent, SntpAnswer::Short,
                                           SntpAnswer::ClientMode, SntpAnswer::KissOfDeath,
                                           SntpAnswer::Unsynchronised, SntpAnswer::WrongOrigin,
                                           SntpAnswer::ZeroTransmit));

TEST(ClockOffset, TriesTheServersInTurnAndNamesTheOneThatAnswered) {
  SntpResponder silent(SntpAnswer::Silent);
  SntpResponder faulty(SntpAnswer::WrongOrigin);
  SntpResponder good(SntpAnswer::Correct, 1'000'000us);
  const tavelune::ClockCheckSettings settings{{{"127.0.0.1", ClosedLoopbackPort()},
                                               silent.Server(),
                                               faulty.Server(),
                                               {"localhost", good.Port()}},
                                              300ms};
  const auto offset = tavelune::MeasureClockOffset(settings);
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->server, "localhost");
  EXPECT_NEAR(double(offset->pcAhead.count()), -1'000'000.0, OffsetBound(*offset));
  // One request means that a silent server costs one timeout and is not asked again before the
  // next one gets its turn.
  EXPECT_EQ(silent.Requests(), 1);
}

// An empty list, a port where nothing listens and a name that cannot resolve (.invalid is reserved
// for that) all end as no offset, not as an exception.
TEST(ClockOffset, NoServerAtAllGivesNoOffset) {
  EXPECT_FALSE(tavelune::MeasureClockOffset({{}, 300ms}));
  EXPECT_FALSE(tavelune::MeasureClockOffset(Only({"127.0.0.1", ClosedLoopbackPort()})));
  EXPECT_FALSE(tavelune::MeasureClockOffset(Only({"no-such-host.invalid", 123})));
}

// Across the end of the NTP era in 2036 the 32-bit seconds wrap.
TEST(ClockOffset, SurvivesTheNtpEraBoundary) {
  SntpResponder responder(SntpAnswer::Correct, 0us);
  // The last 32-bit NTP second counted from 1900, as Unix time: 4'294'967'296 less the
  // 2'208'988'800 seconds from 1900 to 1970.
  const auto eraEnd = std::chrono::system_clock::time_point{std::chrono::seconds{2'085'978'496}};
  // Moves the present to one second before the wrap, so the test does not depend on the day it
  // runs.
  const auto shift = eraEnd - std::chrono::system_clock::now() - 1s;
  // The PC reads one second before the wrap, the server's time is after it.
  SntpResponder ahead(SntpAnswer::Correct, std::chrono::duration_cast<microseconds>(shift) + 2s);
  // The second argument replaces the PC's clock. The PC then reads one second before the wrap and
  // the server one second after it, so the right answer is -2 s; subtracting the wrapped seconds
  // as they stand would be wrong by a whole era.
  const auto offset = tavelune::MeasureClockOffset(
      Only(ahead.Server(), 2000ms), [shift] { return std::chrono::system_clock::now() + shift; });
  ASSERT_TRUE(offset);
  EXPECT_NEAR(double(offset->pcAhead.count()), -2'000'000.0, OffsetBound(*offset));
}

// Commas and semicolons both separate entries and blanks around them are dropped. A host without a
// port gets 123, and the entry with port 0 is left out, so three entries give two servers.
TEST(ClockOffset, ServerListOfTheBuildSetting) {
  const auto servers = tavelune::ParseTimeServers(" ntp.nict.jp, 127.0.0.1:1123 ;time.test:0 ");
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(servers[0].host, "ntp.nict.jp");
  EXPECT_EQ(servers[0].port, 123);
  EXPECT_EQ(servers[1].host, "127.0.0.1");
  EXPECT_EQ(servers[1].port, 1123);
}

// --- The line ----------------------------------------------------------------------

struct LineCase {
  const char* name;
  // Positive when the PC is ahead of the server, which the line words as 進み; negative is 遅れ.
  microseconds pcAhead;
  const char* line;
};

class OffsetLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(OffsetLineTest, SaysHowFarAndWhichWay) {
  EXPECT_EQ(tavelune::ClockOffsetMessage(tavelune::ClockOffset{GetParam().pcAhead, "ntp.test"}),
            GetParam().line);
}

// Microseconds are rounded to the nearest millisecond: -87'600us reads 0.088, and 400us reads
// 0.000 and names no direction. Exactly half a second is still the plain line, 0.501 s is the
// warning, and the limit holds for both directions.
INSTANTIATE_TEST_SUITE_P(
    Lines, OffsetLineTest,
    ::testing::Values(
        LineCase{"Zero", 400us, "PCの時計のずれ: 0.000秒（時刻サーバー: ntp.test）"},
        LineCase{"Ahead", 12'345us, "PCの時計のずれ: 0.012秒進み（時刻サーバー: ntp.test）"},
        LineCase{"Behind", -87'600us, "PCの時計のずれ: 0.088秒遅れ（時刻サーバー: ntp.test）"},
        LineCase{"HalfASecondIsStillFine", -500'000us,
                 "PCの時計のずれ: 0.500秒遅れ（時刻サーバー: ntp.test）"},
        LineCase{"JustOverHalfASecond", 501'000us,
                 "注意:PCの時計が0.501秒進んでいます（時刻サーバー: "
                 "ntp.test）。開始時間はPCの時計で判定するため、PCの時計を正しい時刻に合わせてく"
                 "ださい"},
        LineCase{"MinutesBehind", -125'250'000us,
                 "注意:PCの時計が125.250秒遅れています（時刻サーバー: "
                 "ntp.test）。開始時間はPCの時計で判定するため、PCの時計を正しい時刻に合わせてく"
                 "ださい"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ClockOffset, UnknownLine) { EXPECT_EQ(tavelune::ClockOffsetMessage(std::nullopt), kUnknown); }

// --- In a timed job ------------------------------------------------------------------

class ClockCheckJobTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    work.Write("smbc_info.json", kAccount);
  }
  // KEY_OPT1 keeps the job to reporting the inventory, so no order steps follow; KEY_OPT2 with the
  // hour makes it a timed job.
  static Param TimedParam(const char* hour) {
    auto param = CrossParam();
    param[KEY_OPT1] = true;
    param[KEY_OPT2] = true;
    param[KEY_STR_HOUR] = std::string(hour);
    return param;
  }
  // Read in binary so that the comparison with kAccount is byte for byte, with no line endings
  // translated.
  std::string AccountFile() const {
    std::ifstream in(work.Path() / "smbc_info.json", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  size_t FilesInWorkDir() const {
    return size_t(std::distance(std::filesystem::directory_iterator(work.Path()), {}));
  }

  // The exact text written to the account file, kept so that a test can tell whether a job changed
  // it.
  static inline const std::string kAccount =
      testing_support::AccountMembers("101", "2345678", "login-pass", "t").dump();
  TempWorkDir work;
};

TEST_F(ClockCheckJobTest, AWarningLineAndNothingWrittenToTheSiteOrTheAccountFile) {
  // The same job without any server, for the site's journal to compare with.
  Smbc_SetExeFlag(true);
  Smbc_ExeJob(TimedParam("9"));
  const auto journalWithoutServer = site.journal;
  // The log goes on across both jobs; lines from this index on belong to the second one.
  const size_t linesOfTheFirstJob = log.Lines().size();
  // Ending the session and clearing the login flag makes the second job log in from the start as
  // the first did. Otherwise its journal would lack the login steps and the comparison would mean
  // nothing.
  tavelune::CloseSession();
  Smbc_SetLoginFlag(false);
  site.journal.clear();

  const auto writtenBefore = std::filesystem::last_write_time(work.Path() / "smbc_info.json");
  // A server 1.5 s behind means a PC 1.5 s ahead, which is past the half second that is still
  // accepted.
  SntpResponder responder(SntpAnswer::Correct, -1'500'000us);
  tavelune::SetEngineClockCheckSettings(Only(responder.Server(), 2000ms));
  Smbc_SetExeFlag(true);
  Smbc_ExeJob(TimedParam("9"));

  const auto lines = log.Lines();
  std::vector<std::string> warnings, others;
  for (size_t i = linesOfTheFirstJob; i < lines.size(); ++i) {
    // Cuts off the 19 characters of the time stamp, leaving the message. The warning is sorted out
    // from the rest so that the test does not depend on where among the job's lines it lands.
    const std::string message = lines[i].substr(19);
    if (message.rfind("注意:PCの時計が", 0) == 0) {
      EXPECT_TRUE(LogCapture::IsStamped(lines[i]));
      warnings.push_back(message);
    } else {
      others.push_back(message);
    }
  }
  // Must stop the test here, since the next line reads the first element.
  ASSERT_EQ(warnings.size(), 1u) << log.All();
  EXPECT_THAT(warnings[0], HasSubstr("秒進んでいます（時刻サーバー: 127.0.0.1）"));
  EXPECT_THAT(others, ElementsAre("口座情報を読み込み完了", "開始時間になりました",
                                  "OK:SMBC日興証券へログイン成功", "証券コード:1234, 在庫:500株"));
  EXPECT_EQ(site.journal, journalWithoutServer);
  EXPECT_EQ(AccountFile(), kAccount);
  // The write time catches a file rewritten with the same content, which the comparison of the
  // text would miss.
  EXPECT_EQ(std::filesystem::last_write_time(work.Path() / "smbc_info.json"), writtenBefore);
  EXPECT_EQ(FilesInWorkDir(), 1u);
}

// A server that keeps the check waiting must not hold up the orders.
TEST_F(ClockCheckJobTest, ASilentServerDoesNotDelayTheStart) {
  SntpResponder silent(SntpAnswer::Silent);
  tavelune::SetEngineClockCheckSettings(Only(silent.Server(), 3000ms));
  Smbc_SetExeFlag(true);
  Smbc_ExeJob(TimedParam("9"));
  EXPECT_THAT(log.Messages(), ElementsAre("口座情報を読み込み完了", "開始時間になりました",
                                          "OK:SMBC日興証券へログイン成功",
                                          "証券コード:1234, 在庫:500株", kUnknown));
  EXPECT_FALSE(Smbc_GetExeFlag());
}

// Tries each condition alone: a cross order without a start time, then a timed job that is not a
// cross order. Neither may send a request. The run flag is set anew for the second job because a
// job clears it when it ends.
TEST_F(ClockCheckJobTest, OnlyTimedCrossOrdersCheckTheClock) {
  SntpResponder responder(SntpAnswer::Correct);
  tavelune::SetEngineClockCheckSettings(Only(responder.Server()));
  Smbc_SetExeFlag(true);
  Smbc_ExeJob(CrossParam());
  Smbc_SetExeFlag(true);
  Smbc_ExeGenbikiJob(TimedParam("9"));
  EXPECT_EQ(responder.Requests(), 0);
}

}  // namespace
