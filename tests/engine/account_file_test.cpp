// Reading smbc_info.json.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineState.h"
#include "engine/SmbcApi.h"
#include "support/LogCapture.h"
#include "support/TempWorkDir.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAre;

const std::string kGood =
    R"({"Shiten_No":"s3cret-branch","Kouza_no":"s3cret-acct","PassWard":"s3cret-pw","Tori_PassWard":"s3cret-tori"})";

struct FileCase {
  const char* name;
  std::string bytes;  // empty name field below means: no file at all
  bool exists;
  bool readable;
};

class AccountFileRead : public ::testing::TestWithParam<FileCase> {};

TEST_P(AccountFileRead, ReportsTheOutcomeInOneLineAndNoValue) {
  const auto& c = GetParam();
  TempWorkDir work;
  if (c.exists) work.Write("smbc_info.json", c.bytes);
  tavelune::AccountRecord() = nlohmann::json{{"earlier", "record"}};

  ::testing::internal::CaptureStderr();
  bool result;
  LogCapture log;
  result = Smbc_ReadFiles({});
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, c.readable ? RET_OK : RET_NG);
  EXPECT_THAT(log.Messages(), ElementsAre(c.readable ? "口座情報を読み込み完了"
                                                     : "NG:smbc_info.jsonファイルの読み込み失敗"));
  if (!c.readable) {
    EXPECT_EQ(tavelune::AccountRecord(), (nlohmann::json{{"earlier", "record"}}));
  }
  for (const char* secret : {"s3cret", "branch", "acct", "tori"}) {
    EXPECT_EQ(err.find(secret), std::string::npos) << secret;
    EXPECT_EQ(log.All().find(secret), std::string::npos) << secret;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , AccountFileRead,
    ::testing::Values(
        FileCase{"Object", kGood, true, true},
        FileCase{"ArrayIsReadAndFailsLater", R"(["s3cret-pw"])", true, true},
        FileCase{"NoFile", "", false, false},
        FileCase{"ByteOrderMark", "\xEF\xBB\xBF" + kGood, true, false},
        FileCase{"InvalidUtf8InAString",
                 R"({"Shiten_No":"s3cret-)" + std::string("\xC3\x28") + R"("})", true, false},
        FileCase{"OverlongUtf8", R"({"PassWard":"s3cret-)" + std::string("\xC0\xAF") + R"("})",
                 true, false},
        FileCase{"MalformedJsonQuotingASecret", R"({"PassWard": s3cret-pw})", true, false},
        FileCase{"Truncated", kGood.substr(0, kGood.size() - 2), true, false},
        FileCase{"Empty", "", true, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AccountFile, AnEditedFileTakesEffectWithTheNextRead) {
  TempWorkDir work;
  work.Write("smbc_info.json", R"({"PassWard":"first"})");
  ASSERT_EQ(Smbc_ReadFiles({}), RET_OK);
  EXPECT_EQ(tavelune::AccountValue("PassWard"), "first");
  work.Write("smbc_info.json", R"({"PassWard":"second"})");
  ASSERT_EQ(Smbc_ReadFiles({}), RET_OK);
  EXPECT_EQ(tavelune::AccountValue("PassWard"), "second");
}

TEST(AccountFile, MissingMemberFailsWithATextThatNamesOnlyTheKey) {
  tavelune::AccountRecord() = nlohmann::json{{"PassWard", "s3cret-pw"}};
  try {
    tavelune::AccountValue("Tori_PassWard");
    FAIL() << "a missing member must throw";
  } catch (const std::exception& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Tori_PassWard"));
    EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr("s3cret")));
  }
  tavelune::AccountRecord() = nlohmann::json{{"PassWard", 12345}};
  EXPECT_THROW(tavelune::AccountValue("PassWard"), std::exception);
}

}  // namespace
