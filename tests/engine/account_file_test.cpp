// Reading smbc_info.json.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/SmbcApi.h"
#include "engine/session/EngineState.h"
#include "site/AccountKeys.h"
#include "support/AccountFile.h"
#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

namespace {

using namespace testing_support;
using tavelune::kBranchKey;
using tavelune::kLoginPasswordKey;
using tavelune::kTradingPasswordKey;
using ::testing::ElementsAre;

// Each value carries the mark s3cret, so one search of the output catches a leak from any of them.
const std::string kGood =
    AccountMembers("s3cret-branch", "s3cret-acct", "s3cret-pw", "s3cret-tori").dump();

// A file of one member whose value is written as it comes, valid JSON or not.
std::string OneMember(const char* key, const std::string& value) {
  return std::string("{\"") + key + "\":" + value + "}";
}

// exists alone decides whether a file is written. Empty bytes with exists true give a file of zero
// length (row Empty), which must be reported as unreadable and not as missing.
struct FileCase {
  const char* name;
  std::string bytes;  // empty name field below means: no file at all
  bool exists;
  // Readable means only that the bytes parse as JSON. An array holds no members but still counts
  // as readable.
  bool readable;
};

class AccountFileRead : public ::testing::TestWithParam<FileCase> {};

TEST_P(AccountFileRead, ReportsTheOutcomeInOneLineAndNoValue) {
  const auto& c = GetParam();
  TempWorkDir work;
  if (c.exists) work.Write("smbc_info.json", c.bytes);
  // The record is shared state that Smbc_ReadFiles replaces. It is filled beforehand so that a
  // failed read can be shown to leave it as it was.
  tavelune::AccountRecord() = nlohmann::json{{"earlier", "record"}};

  ::testing::internal::CaptureStderr();
  bool result;
  LogCapture log;
  result = Smbc_ReadFiles({});
  // The capture ends before the first ASSERT. A fatal failure returns from the test, and a capture
  // left open would make the next CaptureStderr abort.
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, c.readable ? RET_OK : RET_NG);
  const auto lines = log.Messages();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            c.readable ? "口座情報を読み込み完了" : "NG:smbc_info.jsonファイルの読み込み失敗");
  // A failed read says which of the two it was, and where the file was looked for.
  if (!c.readable) {
    // The second line is indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(lines.size(), 2u);
    const std::string reason = c.exists ? "smbc_info.jsonをJSON（UTF-8、BOMなし）として読めません"
                                        : "smbc_info.jsonが見つかりません";
    EXPECT_EQ(lines[1].rfind(reason + "。読み込んだフォルダ: ", 0), 0u) << lines[1];
    // Only the last part of the path is looked for, so the spelling of the rest does not matter.
    EXPECT_NE(lines[1].find(work.Path().filename().string()), std::string::npos) << lines[1];
  }
  if (!c.readable) {
    EXPECT_EQ(tavelune::AccountRecord(), (nlohmann::json{{"earlier", "record"}}));
  }
  // The parts are searched for as well as the mark, so a value cut in pieces is caught too. The
  // search respects case: the member name Tori_PassWard does not match tori.
  for (const char* secret : {"s3cret", "branch", "acct", "tori"}) {
    EXPECT_EQ(err.find(secret), std::string::npos) << secret;
    EXPECT_EQ(log.All().find(secret), std::string::npos) << secret;
  }
}

// nlohmann's parser skips a byte order mark by itself, so that row holds only while the reader
// refuses the mark. In the UTF-8 rows, C3 opens a two-byte sequence that 28 cannot continue, and
// C0 AF is an overlong form of a slash. Truncated drops the last two bytes, so the object is never
// closed.
INSTANTIATE_TEST_SUITE_P(
    , AccountFileRead,
    ::testing::Values(
        FileCase{"Object", kGood, true, true},
        FileCase{"ArrayIsReadAndFailsLater", R"(["s3cret-pw"])", true, true},
        FileCase{"NoFile", "", false, false},
        FileCase{"ByteOrderMark", "\xEF\xBB\xBF" + kGood, true, false},
        FileCase{"InvalidUtf8InAString", OneMember(kBranchKey, "\"s3cret-\xC3\x28\""), true, false},
        FileCase{"OverlongUtf8", OneMember(kLoginPasswordKey, "\"s3cret-\xC0\xAF\""), true, false},
        FileCase{"MalformedJsonQuotingASecret", OneMember(kLoginPasswordKey, " s3cret-pw"), true,
                 false},
        FileCase{"Truncated", kGood.substr(0, kGood.size() - 2), true, false},
        FileCase{"Empty", "", true, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Tori_PassWard is present but holds a number, and that counts as missing. The read still returns
// RET_OK, because the file itself could be parsed; the log line is what tells the user.
TEST(AccountFile, AReadableFileWithoutAMemberSaysWhichInOneLineWithoutAnyValue) {
  TempWorkDir work;
  work.Write("smbc_info.json", R"({"Shiten_No": "s3cret-branch", "Kouza_no": "s3cret-acct",
                                   "PassWard": "s3cret-pw", "Tori_PassWard": 12345})");
  LogCapture log;
  EXPECT_EQ(Smbc_ReadFiles({}), RET_OK);
  EXPECT_THAT(log.Messages(),
              ElementsAre("口座情報を読み込み完了",
                          "NG:smbc_info.jsonに文字列の項目がありません: Tori_PassWard"));
  EXPECT_EQ(log.All().find("12345"), std::string::npos);
}

TEST(AccountFile, AnEditedFileTakesEffectWithTheNextRead) {
  TempWorkDir work;
  work.Write("smbc_info.json", OneMember(kLoginPasswordKey, "\"first\""));
  ASSERT_EQ(Smbc_ReadFiles({}), RET_OK);
  EXPECT_EQ(tavelune::AccountValue(kLoginPasswordKey), "first");
  // The same file is overwritten within one process, so a value kept from the first read would
  // show up as "first".
  work.Write("smbc_info.json", OneMember(kLoginPasswordKey, "\"second\""));
  ASSERT_EQ(Smbc_ReadFiles({}), RET_OK);
  EXPECT_EQ(tavelune::AccountValue(kLoginPasswordKey), "second");
}

TEST(AccountFile, MissingMemberFailsWithATextThatNamesOnlyTheKey) {
  // The record is set directly, without a file, so this covers the lookup alone.
  tavelune::AccountRecord() = nlohmann::json{{kLoginPasswordKey, "s3cret-pw"}};
  try {
    tavelune::AccountValue(kTradingPasswordKey);
    FAIL() << "a missing member must throw";
  } catch (const std::exception& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr(kTradingPasswordKey));
    EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr("s3cret")));
  }
  // A number is not converted to text: a member of the wrong type throws just as a missing one
  // does.
  tavelune::AccountRecord() = nlohmann::json{{kLoginPasswordKey, 12345}};
  EXPECT_THROW(tavelune::AccountValue(kLoginPasswordKey), std::exception);
}

// Users' files already hold these names: a renamed member would make every
// existing smbc_info.json unreadable.
TEST(AccountFile, MemberNamesAreThoseOfTheUsersFiles) {
  EXPECT_STREQ(kBranchKey, "Shiten_No");
  EXPECT_STREQ(tavelune::kAccountNumberKey, "Kouza_no");
  EXPECT_STREQ(kLoginPasswordKey, "PassWard");
  EXPECT_STREQ(kTradingPasswordKey, "Tori_PassWard");
}

}  // namespace
