// The varied receipts and refusals carry nothing a client could lean on but
// their words: no id, no class, in any of their layouts.
#include <gtest/gtest.h>

#include <string>

#include "practice/ReceiptWordings.h"

namespace {

using practice::ElementFilter;
using practice::LedgerEntry;
using practice::OrderKind;

LedgerEntry Booked(long long number) {
  LedgerEntry entry{};
  entry.kind = OrderKind::Sell;
  entry.stock = "7203";
  entry.quantity = 1200;
  entry.order_no = std::to_string(number);
  return entry;
}

bool HasAttributes(const std::string& html) {
  return html.find(" id=") != std::string::npos || html.find(" class=") != std::string::npos;
}

// 100005..100009 meets each of the five layouts once.
TEST(VariedReceipt, EveryLayoutShowsTheNumberAndTheOrderWithoutAnIdOrClass) {
  for (long long number = 100005; number < 100010; ++number) {
    const std::string page = practice::VariedReceipt(ElementFilter(), Booked(number), "練習");
    SCOPED_TRACE(page);
    EXPECT_FALSE(HasAttributes(page));
    std::string wide;  // the number in full-width digits, U+FF10 + n
    for (char c : std::to_string(number))
      wide += "\xEF\xBC" + std::string(1, static_cast<char>(0x90 + (c - '0')));
    const bool ascii = page.find(std::to_string(number)) != std::string::npos;
    EXPECT_TRUE(ascii || page.find(wide) != std::string::npos);
    EXPECT_NE(page.find("7203"), std::string::npos);
    EXPECT_NE(page.find("1,200株"), std::string::npos);
  }
}

TEST(VariedReceipt, AFaultLeavesTheNumberOutButKeepsItsLabel) {
  const ElementFilter withoutNumber({practice::kOrderNumberKey});
  for (long long number = 100005; number < 100010; ++number) {
    const std::string page = practice::VariedReceipt(withoutNumber, Booked(number), "練習");
    SCOPED_TRACE(page);
    EXPECT_EQ(page.find(std::to_string(number)), std::string::npos);
    EXPECT_NE(page.find("番号"), std::string::npos);
  }
}

TEST(VariedRefusal, EveryLookAlikeShowsTheRefusalAndTheOrderButNoNumberOfIt) {
  const practice::OrderSummary order{OrderKind::Buy, "7203", "練習", "100株"};
  for (unsigned serial = 0; serial < 4; ++serial) {
    const std::string page = practice::VariedRefusal("取引時間外です。", order, serial);
    SCOPED_TRACE(page);
    EXPECT_FALSE(HasAttributes(page));
    EXPECT_NE(page.find("取引時間外です。"), std::string::npos);
    EXPECT_NE(page.find("7203"), std::string::npos);
    // At most an earlier order's number, under its own label.
    const auto earlier = page.find("100000");
    if (earlier != std::string::npos) {
      EXPECT_NE(page.find("前回の注文番号: 100000"), std::string::npos);
    }
    EXPECT_EQ(page.find("100001"), std::string::npos);
  }
}

}  // namespace
