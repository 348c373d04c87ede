// Double submits: every confirmation page hands out a one-time order token,
// and the answer of an accepted order may be lost after it was booked.
#include <regex>

#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;

// The page shows this text for a spent token and for one that was never issued. The request record
// tells them apart, as "spent_token" and "unknown_token".
constexpr const char* kSpentTokenError = "この注文はすでに送信されています";

// The order token that a confirmation page carries, or "".
std::string TokenOf(const std::string& page) {
  // The re delimiter is needed because the pattern itself contains a parenthesis followed by a
  // quote, which would end a plain raw string. Being static, the expression is compiled once.
  static const std::regex token(R"re(name="orderToken" value="([0-9a-f]+)")re");
  std::smatch match;
  return std::regex_search(page, match, token) ? match[1].str() : std::string();
}

// The name is more than a label: it must equal the "kind" that the ledger books, because a test
// below compares the two.
struct OrderPath {
  const char* name;
  std::string confirm;
  std::string submit;
  httplib::Params form;
};

void PrintTo(const OrderPath& order, std::ostream* out) { *out << order.name; }

const OrderPath kOrderPaths[] = {
    {"sell", "/Order/sell/confirm/", "/Order/sell/submit/", SellForm()},
    {"buy", "/Order/buy/confirm/", "/Order/buy/submit/", BuyForm()},
    {"genbiki", "/Delivery/genbiki/1001/confirm/", "/Delivery/genbiki/1001/submit/",
     DeliveryForm("100")},
    {"genwatashi", "/Delivery/genwatashi/1001/confirm/", "/Delivery/genwatashi/1001/submit/",
     DeliveryForm("100")},
};

class OrderToken : public SiteTest, public ::testing::WithParamInterface<OrderPath> {
 protected:
  // The form as its confirmation page would post it, with that page's token.
  httplib::Params Confirmed() {
    // Asks for a new confirmation on each call, so each call yields a different token.
    const std::string page = Page(client->Post(GetParam().confirm, GetParam().form));
    const std::string token = TokenOf(page);
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_FALSE(token.empty()) << page;
    return With(GetParam().form, "orderToken", token);
  }
};

TEST_P(OrderToken, SecondSubmitWithTheSameTokenIsRefusedAndBooksNothing) {
  const httplib::Params form = Confirmed();
  // Drops the record of the confirmation request, so that the two submits are the only requests
  // counted below. The token stays valid.
  site.ClearRecords();
  ASSERT_TRUE(Contains(Page(client->Post(GetParam().submit, form)), kOrderNumber));

  const std::string again = Page(client->Post(GetParam().submit, form));
  EXPECT_TRUE(Contains(again, kSpentTokenError)) << again;
  EXPECT_FALSE(Contains(again, kOrderNumber));
  EXPECT_FALSE(Contains(again, kPasswordField)) << "not the confirmation page";
  EXPECT_TRUE(Contains(again, IdAttribute(loc::kOrderMenuLink))) << "a page of the logged-in site";
  EXPECT_EQ(site.Ledger().size(), 1u);

  const json requests = site.Requests();
  ASSERT_EQ(requests.size(), 2u) << requests.dump();
  // The "refused" key is absent for an accepted request, not set to an empty value.
  EXPECT_FALSE(requests[0].contains("refused"));
  EXPECT_EQ(requests[1].at("path"), GetParam().submit);
  EXPECT_EQ(requests[1].at("refused"), "spent_token");
}

// The made-up token has valid hex digits but 8 of them, where an issued one has 32. The order is
// otherwise complete, so the token alone gets it refused.
TEST_P(OrderToken, TokenTheSiteNeverIssuedIsRefused) {
  const std::string page =
      Page(client->Post(GetParam().submit, With(GetParam().form, "orderToken", "0123abcd")));
  EXPECT_TRUE(Contains(page, kSpentTokenError)) << page;
  EXPECT_EQ(site.Ledger(), json::array());
  // Takes the last record, since earlier requests of the test are not cleared here.
  EXPECT_EQ(site.Requests().back().at("refused"), "unknown_token");
}

// The pattern in TokenOf reaches from quote to quote, so a size of 32 is the length of the whole
// token.
TEST_P(OrderToken, EveryConfirmationHasAFreshToken) {
  const std::string first = TokenOf(Page(client->Post(GetParam().confirm, GetParam().form)));
  const std::string second = TokenOf(Page(client->Post(GetParam().confirm, GetParam().form)));
  EXPECT_EQ(first.size(), 32u);
  EXPECT_NE(first, second);
}

// Walks through a mistyped password: the first submit spends its token although it is refused, the
// page it answers carries a new one, and that one places the order.
TEST_P(OrderToken, RefusedSubmitAnswersAFreshTokenThatPlacesTheCorrectedOrder) {
  const httplib::Params form = Confirmed();
  const std::string refused =
      Page(client->Post(GetParam().submit, With(form, field::kTradingPassword, "wrong")));
  ASSERT_TRUE(Contains(refused, "取引パスワードが正しくありません")) << refused;
  const std::string fresh = TokenOf(refused);
  ASSERT_FALSE(fresh.empty());
  EXPECT_NE(fresh, form.find("orderToken")->second);

  // This form has the right password again, so the old token is the one thing wrong with it.
  EXPECT_TRUE(Contains(Page(client->Post(GetParam().submit, form)), kSpentTokenError))
      << "the refused submit spent its token";
  EXPECT_TRUE(Contains(Page(client->Post(GetParam().submit, With(form, "orderToken", fresh))),
                       kOrderNumber));
  // Three submits were sent and one was booked.
  EXPECT_EQ(site.Ledger().size(), 1u);
}

// Plays the worst case for a client: the order is in the ledger, but the connection ends without
// an answer, so the client cannot tell whether it was placed.
TEST_P(OrderToken, AcceptThenDropBooksTheOrderAndAnswersNothing) {
  const httplib::Params form = Confirmed();
  // Nested braces whose pairs start with a string become a JSON object, here path to fault to
  // value. Without "times" the fault would also hit the next submit, so it is removed before the
  // resend.
  site.SetFaults({{GetParam().submit, {{"accept_then_drop", true}}}});
  const auto answer = client->Post(GetParam().submit, form);
  EXPECT_FALSE(answer);
  ASSERT_EQ(site.Ledger().size(), 1u);
  EXPECT_EQ(site.Ledger()[0].at("kind"), GetParam().name);

  // What a browser re-sending the lost request gets: a refusal, no second order.
  site.SetFaults(json::object());
  // The token was spent by the booking, not by the delivery of the answer, and that is what keeps
  // the resend from booking twice.
  EXPECT_TRUE(Contains(Page(client->Post(GetParam().submit, form)), kSpentTokenError));
  EXPECT_EQ(site.Ledger().size(), 1u);
}

// Unlike the dropped connection, an answer does arrive here, but its 500 must not be read as a
// sign that nothing was booked.
TEST_P(OrderToken, AcceptThenStatusBooksTheOrderAndAnswersTheStatus) {
  const httplib::Params form = Confirmed();
  site.SetFaults({{GetParam().submit, {{"accept_then_status", 500}}}});
  const auto answer = client->Post(GetParam().submit, form);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 500);
  EXPECT_FALSE(Contains(answer->body, kOrderNumber));
  EXPECT_EQ(site.Ledger().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Orders, OrderToken, ::testing::ValuesIn(kOrderPaths),
                         [](const auto& row) { return std::string(row.param.name); });

// With "times" at 1 each fault hits the first request to its path, and the second request gets the
// normal page without the faults being cleared.
TEST_F(SiteTest, AcceptThenFaultsWorkOnAnyPageAndWearOff) {
  site.SetFaults({{"/Top/", {{"accept_then_status", 503}, {"times", 1}}},
                  {"/Order/", {{"accept_then_drop", true}, {"times", 1}}}});
  EXPECT_EQ(client->Get("/Top/")->status, 503);
  EXPECT_FALSE(client->Get("/Order/"));
  EXPECT_TRUE(Contains(Page(client->Get("/Top/")), IdAttribute(loc::kOrderMenuLink)));
  EXPECT_TRUE(Contains(Page(client->Get("/Order/")), loc::kNewSellLink.value));
}

// The login data is right, yet the answer with the fault's status must not carry a session cookie.
TEST_F(SiteTest, AcceptThenStatusOnTheLoginHandsOutNoSession) {
  PracticeClient stranger(site.Port());
  site.SetFaults({{"/Login/0/login/ipan_web/exec/", {{"accept_then_status", 500}}}});
  const auto answer = stranger.Login();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 500);
  EXPECT_TRUE(stranger.Cookie().empty());
}

// Goes through the control API with raw JSON to reach the site's own checks: 200 is refused as a
// status, "500" is a string instead of a number, and 1 is a number instead of a boolean.
TEST_F(SiteTest, MalformedAcceptThenFaultsAreRefused) {
  for (const char* body :
       {R"({"/Top/": {"accept_then_status": 200}})", R"({"/Top/": {"accept_then_status": "500"}})",
        R"({"/Top/": {"accept_then_drop": 1}})"}) {
    const auto answer = client->PostJson("/__practice/faults", body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << body;
  }
}

}  // namespace
}  // namespace practice_test
