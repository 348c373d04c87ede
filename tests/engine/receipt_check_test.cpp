// What the page after a submit must say before an order counts as placed:
// receipts and refusals as brokerages word and lay them out, none of them
// with a mark of our own making.
#include <gtest/gtest.h>

#include <optional>

#include "engine/reading/ReceiptCheck.h"

namespace {

using tavelune::ReceiptReading;

struct ReceiptCase {
  const char* name;
  const char* pageText;
  std::optional<std::int64_t> shares;  // none: a delivery
  ReceiptReading reading;
};

class ReceiptReadingTest : public ::testing::TestWithParam<ReceiptCase> {};

TEST_P(ReceiptReadingTest, JudgesByTheWordsOfThePage) {
  const auto& c = GetParam();
  EXPECT_EQ(tavelune::ReadReceipt(c.pageText, {"1001", c.shares}), c.reading) << c.pageText;
}

constexpr auto kAccepted = ReceiptReading::Accepted;
constexpr auto kRefused = ReceiptReading::Refused;
constexpr auto kSilent = ReceiptReading::Silent;
// A refusal that shows a number (the order it speaks of may be another) says
// nothing sure of this one.
constexpr auto kRefusedWithANumber = ReceiptReading::Silent;

INSTANTIATE_TEST_SUITE_P(
    Receipts, ReceiptReadingTest,
    ::testing::Values(
        ReceiptCase{"LabelInlineWithColon",
                    "注文受付\nご注文を受け付けました。\n注文番号: 100001\n取引\t信用 新規売\n"
                    "銘柄コード\t1001\n銘柄名\t練習重工\n数量\t100株",
                    100, kAccepted},
        ReceiptCase{
            "LabelInItsOwnCell",
            "ご注文を受付いたしました。\n注文番号\t100001\n銘柄\t1001 練習重工\n株数\t100株", 100,
            kAccepted},
        ReceiptCase{"DefinitionListWithTheNumberBelow",
                    "受付番号\n100001\n銘柄コード\n1001\n数量\n100株\n注文を承りました", 100,
                    kAccepted},
        ReceiptCase{
            "FullWidthColonAndDigits",
            "ご注文を受け付けました\n注文番号：１００００１\n銘柄コード：１００１\n数量：１００株",
            100, kAccepted},
        ReceiptCase{
            "HeadingBelowTheTable",
            "注文番号 100001\n銘柄コード 1001\n数量 1,200株\n以上の内容でご注文を承りました。",
            1200, kAccepted},
        ReceiptCase{"NumberOnItsOwnLineAfterABlankLine",
                    "ご注文を受け付けました。\n\n注文番号\n\n100001\n\n1001 100株", 100, kAccepted},
        ReceiptCase{"HonorificLabel", "ご注文番号: 100001 1001 100株 受付完了", 100, kAccepted},
        ReceiptCase{"TermsOfTheOrderAreNoRefusal",
                    "ご注文を受け付けました。 注文番号: 100002 1001 100株 有効期限 当日中 "
                    "返済期限 6ヶ月",
                    100, kAccepted},
        // What real receipts print around the order says nothing against it.
        ReceiptCase{
            "DisclaimersAndBanners",
            "不正アクセスにご注意ください\nご注文を受け付けました。\n注文番号: 100004\n"
            "1001 100株\n※この画面では注文の訂正・取消はできません。\n"
            "保証金が不足した場合は追加保証金が必要です。約定しなかった注文は無効となります。"
            "\n時間外取引のご案内\nエラーが発生した場合はお問い合わせください",
            100, kAccepted},
        ReceiptCase{"BulletBeforeTheLabel",
                    "ご注文を受け付けました。\n・注文番号：100005\n1001 100株", 100, kAccepted},
        ReceiptCase{"BracketedLabel", "ご注文を受け付けました。 【注文番号】100006 1001 100株", 100,
                    kAccepted},
        ReceiptCase{"SecondLabelInBrackets",
                    "ご注文を受け付けました。 注文番号（受付番号）：100007 1001 100株", 100,
                    kAccepted},
        ReceiptCase{"NumberInASentence", "ご注文番号は100008です。ご注文を承りました。 1001 100株",
                    100, kAccepted},
        ReceiptCase{"NumberBeforeAFullStop", "ご注文を受け付けました。注文番号: 100009. 1001 100株",
                    100, kAccepted},
        ReceiptCase{"DeliveryWithoutACount",
                    "現引のご注文を受け付けました。 受付番号: 100003 銘柄コード 1001", std::nullopt,
                    kAccepted}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Refusals, ReceiptReadingTest,
    ::testing::Values(
        ReceiptCase{
            "InventoryShort",
            "注文エラー\n在庫不足のため発注できません。一般信用売建可能数量を超えています。\n"
            "銘柄コード 1001 数量 100株",
            100, kRefused},
        ReceiptCase{"EmptyNumberAndARefusalThatSaysUketsuke",
                    "注文番号:\nご注文を受付できませんでした。 1001 100株", 100, kRefused},
        ReceiptCase{
            "SpentToken",
            "この注文はすでに送信されています。二重発注を防ぐため、再送信はお受けできません。", 100,
            kRefused},
        ReceiptCase{"OutOfHours", "受付時間外です。 1001 100株", 100, kRefused},
        ReceiptCase{"ExpiredForm", "画面の有効期限が切れました。", 100, kRefused}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    LookAlikes, ReceiptReadingTest,
    ::testing::Values(
        ReceiptCase{"EmptyNumberField",
                    "ご注文を受け付けました。\n注文番号:\n銘柄コード 1001\n数量 100株", 100,
                    kSilent},
        ReceiptCase{"DashForANumber", "ご注文を受け付けました。 注文番号: - 1001 100株", 100,
                    kSilent},
        ReceiptCase{"DashesForANumber", "ご注文を受け付けました。 注文番号 --- 1001 100株", 100,
                    kSilent},
        ReceiptCase{"BlanksForANumber", "ご注文を受け付けました。 注文番号:        \n1001 100株",
                    100, kSilent},
        ReceiptCase{"EmptyCellAboveTheNextRowsDigits",
                    "ご注文を受け付けました。\n注文番号\t\n1001\t練習重工\n数量\t100株", 100,
                    kSilent},
        ReceiptCase{"AnEarlierOrdersNumber",
                    "前回の注文番号: 100000\nご注文を受け付けました。 1001 100株", 100, kSilent},
        ReceiptCase{"NumberOfAnOrderAlreadySent",
                    "注文番号: 100000 の注文はすでに送信されています。受付済みです。 1001 100株",
                    100, kSilent},
        ReceiptCase{"ADateForANumber", "ご注文を受け付けました。 注文番号: 2026/12/18 1001 100株",
                    100, kSilent},
        ReceiptCase{"LettersInTheNumber", "ご注文を受け付けました。 注文番号: A100001 1001 100株",
                    100, kSilent},
        ReceiptCase{"NoWordOfAcceptance", "注文番号: 100001 銘柄コード 1001 数量 100株", 100,
                    kSilent},
        ReceiptCase{"AnotherStock", "ご注文を受け付けました。 注文番号: 100001 1002 100株", 100,
                    kSilent},
        ReceiptCase{"AnotherCount", "ご注文を受け付けました。 注文番号: 100001 1001 200株", 100,
                    kSilent},
        ReceiptCase{"OnlyTheServiceHours", "受付時間 8:00〜 注文番号: 100001 1001 100株", 100,
                    kSilent},
        ReceiptCase{"TheDaysAcceptanceHasEnded",
                    "注文番号: 100001 1001 100株 本日の受付は終了しました", 100,
                    kRefusedWithANumber},
        ReceiptCase{"ANotOnlyOrderPhraseWithANumber",
                    "ご注文を受け付けました。注文番号: 100001 1001 100株 この銘柄は発注できません",
                    100, kSilent},
        ReceiptCase{"BusyPage", "ただいまアクセスが集中しています。しばらくしてから", 100, kSilent},
        ReceiptCase{"NothingAtAll", "", 100, kSilent}),
    [](const auto& row) { return std::string(row.param.name); });

// The buy and the sell share their code and count: a page after the buy's
// submit that shows the sell's number (an order list, a notice of the order
// already taken) is no receipt of the buy.
TEST(ReceiptReadingOfALaterLeg, TheNumberOfAnEarlierLegsReceiptIsNotThisOrders) {
  const char* text = "同一銘柄の注文を既に受け付けています。注文番号: 100001 1001 100株";
  EXPECT_EQ(tavelune::ReadReceipt(text, {"1001", 100, "100001"}), kSilent);
  EXPECT_EQ(tavelune::ReadReceipt("ご注文を受け付けました。注文番号: 100002 1001 100株",
                                  {"1001", 100, "100001"}),
            kAccepted);
}

TEST(ReceiptReadingOfALaterLeg, TheFirstLabelledNumberIsTheOrdersNumber) {
  EXPECT_EQ(tavelune::OrderNumberShown("前回の注文番号: 1 注文番号：１００００２ 受付番号 3"),
            "100002");
  EXPECT_EQ(tavelune::OrderNumberShown("注文番号: -"), "");
}

}  // namespace
