// The state: how it is read, what of it the site lets out, and inventory
// changes that take effect at their time.
#include <regex>

#include "SiteFixture.h"
#include "practice/LocalTime.h"
#include "practice/SiteState.h"
#include "support/RowNames.h"

namespace practice_test {
namespace {

using nlohmann::json;

// Both passwords of the test account use this value, so one search of a message covers them both.
constexpr const char* kSecret = "s3cret-value";

json AccountWithSecrets() {
  return {{"branch", "900"},
          {"account", "1234567"},
          {"login_password", kSecret},
          {"trading_password", kSecret}};
}

// The names member is the full path of the faulty member, index included, such as
// accounts[0].positions[0].side, so a message that gives only the last part of it fails.
struct MalformedState {
  const char* name;
  json state;
  const char* names;  // the member the message must name
};

// Googletest finds this overload by the argument's type and prints the case's name in place of the
// struct's contents.
void PrintTo(const MalformedState& malformed, std::ostream* out) { *out << malformed.name; }

class MalformedStateTest : public ::testing::TestWithParam<MalformedState> {};

// The parser is called directly, without a server. It must throw invalid_argument: another
// exception type would leave the test body and fail the test. The message has to point at the
// member while repeating neither the password nor the account number.
TEST_P(MalformedStateTest, IsRefusedNamingTheMemberButNoValue) {
  const MalformedState& malformed = GetParam();
  try {
    practice::ParseState(malformed.state);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    const std::string message = error.what();
    EXPECT_TRUE(Contains(message, malformed.names)) << message;
    EXPECT_FALSE(Contains(message, kSecret)) << message;
    EXPECT_FALSE(Contains(message, "1234567")) << message;
  }
}

// The state is taken by value, so the caller's copy stays as it was. Indexing by a JSON pointer
// creates what is absent, which is how /stocks/1 appends a second stock to a list of one and how
// top-level settings get added.
json Changed(json state, const json::json_pointer& where, json value) {
  state[where] = std::move(value);
  return state;
}

// The pointer names the object that holds the key, not the key itself.
json Erased(json state, const json::json_pointer& where, const std::string& key) {
  state[where].erase(key);
  return state;
}

// A small state that parses: its one position refers to the one stock it lists. Each malformed
// case starts from it and breaks a single thing, so the member named in the message can only be
// that one. Keep it valid when the state gains rules, or the cases may fail for the wrong reason.
json ValidState() {
  json account = AccountWithSecrets();
  account["positions"] = {{{"stock", "1001"}, {"side", "margin_buy"}, {"quantity", 100}}};
  return {{"accounts", {account}}, {"stocks", {{{"code", "1001"}, {"inventory", 10}}}}};
}

// The first case has no members to name, so the message says (top level). The two schedule cases
// are kept apart by their dates: 2031-04-31 does not exist, while the unknown stock is paired with
// 2031-04-30, which does, leaving the stock as the only error.
INSTANTIATE_TEST_SUITE_P(
    States, MalformedStateTest,
    ::testing::Values(
        MalformedState{"not_an_object", json::array({kSecret}), "(top level)"},
        MalformedState{"password_not_text",
                       Changed(ValidState(), "/accounts/0/trading_password"_json_pointer, 42),
                       "accounts[0].trading_password"},
        MalformedState{"password_missing",
                       Erased(ValidState(), "/accounts/0"_json_pointer, "login_password"),
                       "accounts[0].login_password"},
        MalformedState{"negative_inventory",
                       Changed(ValidState(), "/stocks/0/inventory"_json_pointer, -1),
                       "stocks[0].inventory"},
        MalformedState{"position_in_an_unknown_stock",
                       Changed(ValidState(), "/accounts/0/positions/0/stock"_json_pointer, "7777"),
                       "accounts[0].positions[0].stock"},
        MalformedState{"position_side_unknown",
                       Changed(ValidState(), "/accounts/0/positions/0/side"_json_pointer, "long"),
                       "accounts[0].positions[0].side"},
        MalformedState{"position_of_zero_shares",
                       Changed(ValidState(), "/accounts/0/positions/0/quantity"_json_pointer, 0),
                       "accounts[0].positions[0].quantity"},
        MalformedState{
            "same_stock_twice",
            Changed(ValidState(), "/stocks/1"_json_pointer, {{"code", "1001"}, {"inventory", 1}}),
            "stocks[1].code"},
        MalformedState{
            "schedule_on_a_day_that_does_not_exist",
            Changed(ValidState(), "/scheduled_inventory"_json_pointer,
                    {{{"at", "2031-04-31 09:00:00"}, {"stock", "1001"}, {"inventory", 5}}}),
            "scheduled_inventory[0].at"},
        MalformedState{
            "schedule_for_an_unknown_stock",
            Changed(ValidState(), "/scheduled_inventory"_json_pointer,
                    {{{"at", "2031-04-30 09:00:00"}, {"stock", "7777"}, {"inventory", 5}}}),
            "scheduled_inventory[0].stock"},
        MalformedState{"page_weight_unknown",
                       Changed(ValidState(), "/page_weight"_json_pointer, "medium"), "page_weight"},
        MalformedState{"refusal_page_unknown",
                       Changed(ValidState(), "/refusal_page"_json_pointer, "receipt"),
                       "refusal_page"},
        MalformedState{"submit_guard_not_true_or_false",
                       Changed(ValidState(), "/submit_guard"_json_pointer, "yes"), "submit_guard"},
        MalformedState{"rival_not_true_or_false",
                       Changed(ValidState(), "/rival_empties_inventory_at_confirm"_json_pointer, 1),
                       "rival_empties_inventory_at_confirm"},
        MalformedState{"server_time_negative",
                       Changed(ValidState(), "/server_time_ms"_json_pointer, -150),
                       "server_time_ms"},
        MalformedState{"transitions_not_true_or_false",
                       Changed(ValidState(), "/single_window_transitions"_json_pointer, "on"),
                       "single_window_transitions"},
        MalformedState{"expiry_not_whole_seconds",
                       Changed(ValidState(), "/entry_form_expiry_s"_json_pointer, 2.5),
                       "entry_form_expiry_s"}),
    [](const auto& row) { return std::string(row.param.name); });

// With true as its second argument StateToJson includes the passwords, so its result can be parsed
// again. The time comes back with six digits of fraction, so the output means the same as the
// input without being the same text. An inventory of text survives as text.
TEST(StateRead, ValidStateReadsBackTheSame) {
  const json state =
      Changed(ValidState(), "/scheduled_inventory"_json_pointer,
              {{{"at", "2031-04-30 09:00:00"}, {"stock", "1001"}, {"inventory", "---"}}});
  const json back = practice::StateToJson(practice::ParseState(state), true);
  EXPECT_EQ(practice::ParseState(back).stocks.size(), 1u);
  EXPECT_EQ(back.at("accounts")[0].at("trading_password"), kSecret);
  EXPECT_EQ(back.at("scheduled_inventory")[0].at("at"), "2031-04-30 09:00:00.000000");
  EXPECT_EQ(back.at("scheduled_inventory")[0].at("inventory"), "---");
}

// Each secret is searched for inside quotes, as a whole JSON string, so a short one that happens
// to occur within a longer number does not count. Finding margin_short shows that the body really
// is a state with positions, not an empty or failed answer.
TEST_F(SiteTest, StateThroughTheControlApiLetsOutNoSecret) {
  const std::string body = client->Get("/__practice/state")->body;
  for (const std::string& secret : {kBranch, kAccount, kLoginPassword, kTradingPassword})
    EXPECT_FALSE(Contains(body, "\"" + secret + "\"")) << secret;
  EXPECT_TRUE(Contains(body, "\"margin_short\""));
}

// The comma between the two passwords is missing, so the body fails as JSON before its members can
// be checked. The break comes right after the secret, where an error message quoting the text
// around it would give it away.
TEST_F(SiteTest, MalformedStateBodyIsRefusedWithoutQuotingIt) {
  const std::string broken =
      R"({"accounts": [{"branch": "1", "account": "2", "login_password": ")" +
      std::string(kSecret) + R"(" "trading_password": "x"}]})";
  const auto answer = client->PostJson("/__practice/state", broken);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  EXPECT_FALSE(Contains(answer->body, kSecret)) << answer->body;
  // The session from SetUp still opens the page, which shows that the refused body did not replace
  // the accounts.
  EXPECT_FALSE(Contains(Page(client->Get("/Top/")), kLoginForm)) << "the old state stays";
}

// The default account is gone, so its login gets no cookie, while the new account's login
// redirects with 303. The 10 shares on the stock page come from ValidState, so the stocks were
// replaced along with the accounts.
TEST_F(SiteTest, NewStateThroughTheControlApiReplacesTheAccounts) {
  json state = ValidState();
  const auto answer = client->PostJson("/__practice/state", state.dump());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);

  PracticeClient old_account(site.Port());
  EXPECT_FALSE(old_account.Login()->has_header("Set-Cookie"));
  PracticeClient new_account(site.Port());
  EXPECT_EQ(new_account.Login("900", "1234567", kSecret)->status, 303);
  EXPECT_TRUE(Contains(Page(new_account.Get("/Stock/1001/")), "一般信用売建可能数量: 10株"));
}

// The angle brackets in the searched text require that it fills its element, with nothing before
// or after it. A number is grouped in threes, so 1234567 reads 1,234,567, and text is shown as it
// stands.
TEST_F(SiteTest, InventoryShownWithThousandsSeparatorsOrAsItsText) {
  json state = practice::DefaultState();
  state["stocks"][0]["inventory"] = 1234567;
  state["stocks"][1]["inventory"] = "---";
  site.SetState(state);
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1001/")), ">一般信用売建可能数量: 1,234,567株<"));
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1002/")), ">一般信用売建可能数量: ---株<"));
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1003/")), ">一般信用売建可能数量: 0株<"));

  // An inventory of text offers no shares to sell, so even an order for 100 is refused as
  // exceeding it.
  const std::string refused =
      Page(client->Post("/Order/sell/submit/", With(SellForm(), field::kStock, "1002")));
  EXPECT_TRUE(Contains(refused, "一般信用売建可能数量を超えています"));
}

// The clock reads the local variable by reference, so assigning to it moves the site's time
// without waiting. The test begins one microsecond before nine and then steps to nine exactly,
// which pins down that a change counts from its own moment on, not after it.
TEST_F(SiteTest, ScheduledInventoryTakesEffectAtItsLocalTime) {
  const auto nine = *practice::ParseLocalTime("2031-03-07 09:00:00");
  auto now = nine - std::chrono::microseconds(1);
  site.SetClock([&now] { return now; });
  json state = practice::DefaultState();
  state["scheduled_inventory"] = {
      {{"at", "2031-03-07 09:00:00"}, {"stock", "1003"}, {"inventory", 500}},
      {{"at", "2031-03-07 09:00:01"}, {"stock", "1003"}, {"inventory", 0}}};
  site.SetState(state);

  // Before the change both the stock page and the submit must see 0 shares; checking only the page
  // would miss an order judged by a different inventory.
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1003/")), "一般信用売建可能数量: 0株"));
  EXPECT_TRUE(
      Contains(Page(client->Post("/Order/sell/submit/", With(SellForm(), field::kStock, "1003"))),
               "一般信用売建可能数量を超えています"));

  // At nine the first change applies and the second, one second later, does not. Selling 500 takes
  // the whole new inventory, so an order equal to what is left is accepted.
  now = nine;
  EXPECT_TRUE(Contains(Page(client->Get("/Stock/1003/")), "一般信用売建可能数量: 500株"));
  const std::string receipt =
      Page(client->Post("/Order/sell/submit/",
                        With(With(SellForm(), field::kStock, "1003"), field::kQuantity, "500")));
  EXPECT_TRUE(Contains(receipt, kOrderNumber));

  // The clock stands still during the order, so the ledger's two times can be compared exactly. Of
  // the two scheduled changes the applied one has left the list, and one remains.
  const json ledger = site.Ledger();
  ASSERT_EQ(ledger.size(), 1u);
  EXPECT_EQ(ledger[0].at("local_time"), "2031-03-07 09:00:00.000000");
  EXPECT_EQ(ledger[0].at("time_us"), practice::MicrosSinceEpoch(nine));
  EXPECT_EQ(site.State().at("scheduled_inventory").size(), 1u)
      << "the later change is still to come";
}

// The records are cleared first because the fixture's login has already made requests. Three calls
// then leave two entries: the ledger call belongs to the control API and is not logged. The
// search's query string is dropped from its path.
TEST_F(SiteTest, RequestLogHoldsMethodAndPathOfPagesOnly) {
  site.ClearRecords();
  client->Get("/Search/?searchWord=1001");
  client->Post("/Order/sell/submit/", SellForm());
  client->Get("/__practice/ledger");

  const json requests = site.Requests();
  ASSERT_EQ(requests.size(), 2u) << requests.dump();
  EXPECT_EQ(requests[0].at("method"), "GET");
  EXPECT_EQ(requests[0].at("path"), "/Search/");
  EXPECT_EQ(requests[1].at("method"), "POST");
  EXPECT_EQ(requests[1].at("path"), "/Order/sell/submit/");
  for (const json& request : requests) {
    // The exact count makes a new member in the log fail here, so adding one calls for a decision
    // on whether it could expose what was posted.
    EXPECT_EQ(request.size(), 4u) << "time_us, local_time, method, path and nothing of the body";
    EXPECT_TRUE(request.at("time_us").is_number_integer());
  }
  EXPECT_FALSE(Contains(requests.dump(), kTradingPassword));
  // Reading the log over HTTP adds no entry to it, so this answer and the direct reading are
  // equal.
  EXPECT_EQ(json::parse(client->Get("/__practice/requests")->body), site.Requests());
}

struct LocalTimeCase {
  const char* text;
  bool valid;
};

void PrintTo(const LocalTimeCase& time, std::ostream* out) { *out << '"' << time.text << '"'; }

class LocalTimeText : public ::testing::TestWithParam<LocalTimeCase> {};

// An impossible or malformed text must give an empty optional, not a moment moved to the nearest
// real one.
TEST_P(LocalTimeText, ReadsOnlyRealMoments) {
  const auto parsed = practice::ParseLocalTime(GetParam().text);
  EXPECT_EQ(parsed.has_value(), GetParam().valid);
}

// The year 2032 is a leap year and 2031 is not, so 29 February passes in one and fails in the
// other. A fraction may have one or six digits, but seven are refused, as is a point with no
// digits after it. Seconds are required and the separator is a space.
INSTANTIATE_TEST_SUITE_P(Texts, LocalTimeText,
                         ::testing::Values(LocalTimeCase{"2031-03-07 09:00:00", true},
                                           LocalTimeCase{"2031-03-07 09:00:00.5", true},
                                           LocalTimeCase{"2032-02-29 23:59:59.999999", true},
                                           LocalTimeCase{"2031-02-29 09:00:00", false},
                                           LocalTimeCase{"2031-04-31 09:00:00", false},
                                           LocalTimeCase{"2031-03-07 24:00:00", false},
                                           LocalTimeCase{"2031-03-07 09:00", false},
                                           LocalTimeCase{"2031-03-07T09:00:00", false},
                                           LocalTimeCase{"2031-03-07 09:00:00.1234567", false},
                                           LocalTimeCase{"2031-03-07 09:00:00.", false}),
                         [](const auto& row) { return testing_support::RowName(row.param.text); });

// The fraction .5 means 500000 microseconds, not 5. Adding 499999 gives 999999, the last value
// before the second would carry over.
TEST(LocalTimeFormat, KeepsTheMicroseconds) {
  const auto parsed = practice::ParseLocalTime("2031-03-07 09:00:00.5");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(practice::FormatLocalTime(*parsed), "2031-03-07 09:00:00.500000");
  EXPECT_EQ(practice::FormatLocalTime(*parsed + std::chrono::microseconds(499'999)),
            "2031-03-07 09:00:00.999999");
}

}  // namespace
}  // namespace practice_test
