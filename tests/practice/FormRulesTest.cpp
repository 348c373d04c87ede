// Brokerage rules on posted forms: a form is taken only from the page the
// session was served last, and an entry form expires. Both refusals are
// ordinary pages of the logged-in site that place nothing.
#include <chrono>
#include <functional>
#include <regex>

#include "SiteFixture.h"
#include "practice/LocalTime.h"
#include "practice/OrderTokens.h"
#include "practice/PageSerials.h"
#include "support/RowNames.h"

namespace practice_test {
namespace {

using nlohmann::json;

// Compared with the page's text as it stands, so a change to the site's wording has to be made
// here too.
constexpr const char* kTransitionError = "画面遷移が不正です";
constexpr const char* kExpiredError = "画面の有効期限が切れました";
constexpr const char* kSellEntry = "/Order/sell/";
constexpr const char* kSellConfirm = "/Order/sell/confirm/";
constexpr const char* kSellSubmit = "/Order/sell/submit/";

// The value of the hidden field `name` in `page`, or "".
std::string HiddenValue(const std::string& page, const std::string& name) {
  // `value` must follow `name` directly, one space apart, and the first match in the page wins.
  // `name` goes into the pattern unescaped, so it must not contain regex metacharacters.
  std::smatch match;
  const std::regex field("name=\"" + name + "\" value=\"([^\"]*)\"");
  return std::regex_search(page, match, field) ? match[1].str() : "";
}

// An empty result means the page carries no serial, which the tests check before relying on it.
std::string SerialOf(const std::string& page) {
  return HiddenValue(page, practice::kPageSerialField);
}

// The form of `page` as a browser posts it: the fields typed in, and the
// page's serial.
httplib::Params FormOf(const std::string& page, httplib::Params typed) {
  return With(std::move(typed), practice::kPageSerialField, SerialOf(page));
}

// Whether `page` is a refusal of the logged-in site: the header search is
// there, the confirmation's password field and a receipt's number are not.
void ExpectRefusal(const std::string& page, const char* error) {
  EXPECT_TRUE(Contains(page, error)) << page;
  EXPECT_TRUE(Contains(page, IdAttribute(loc::kSearchButton))) << "inside the site frame";
  // These two catch a page that shows the error and yet moves the order on to its confirmation or
  // receipt.
  EXPECT_FALSE(Contains(page, kPasswordField));
  EXPECT_FALSE(Contains(page, kOrderNumber));
}

class FormRulesTest : public SiteTest {
 protected:
  // update overwrites only the keys given, so the site gets a complete default state with just
  // these rules changed. Calling this again does not add to the rules of an earlier call; it
  // starts over from the defaults.
  void SetRules(const json& rules) {
    json state = practice::DefaultState();
    state.update(rules);
    site.SetState(state);
  }
};

// Both rules are off by default, the expiry being off at 0 seconds, and the serial appears in a
// form only once one of them is on.
TEST_F(FormRulesTest, WithoutTheRulesPagesCarryNoSerial) {
  EXPECT_EQ(site.State().at("single_window_transitions"), false);
  EXPECT_EQ(site.State().at("entry_form_expiry_s"), 0);
  EXPECT_FALSE(Contains(Page(client->Get(kSellEntry)), practice::kPageSerialField));
}

TEST_F(FormRulesTest, SerialGoesIntoEveryPostedFormButNotTheSearch) {
  SetRules({{"single_window_transitions", true}});
  const std::string entry = Page(client->Get(kSellEntry));
  const std::string serial = SerialOf(entry);
  ASSERT_FALSE(serial.empty()) << entry;
  // Last in the form, so that the form's own elements keep their places.
  const auto confirm_button = entry.find(NameAttribute(loc::kConfirmOrderButton));
  // The offsets must run button, serial, end of form. If the serial is missing, find gives npos,
  // the largest value, and the second comparison fails.
  const auto field = entry.find(practice::kPageSerialField);
  EXPECT_LT(confirm_button, field);
  EXPECT_LT(field, entry.find("</form>", confirm_button));
  const auto search_form = entry.find("<form action=\"/Search/\" method=\"get\">");
  ASSERT_NE(search_form, std::string::npos);
  // The order form comes after the header search, so a serial beyond the end of the search form
  // cannot be inside it.
  EXPECT_GT(field, entry.find("</form>", search_form)) << "the search is a GET";

  const std::string next = Page(client->Get(kSellEntry));
  EXPECT_NE(SerialOf(next), serial) << "every served page has its own";
}

struct TransitionCase {
  const char* why;
  // What the session is served after the sell's entry form, before it is posted.
  std::function<void(PracticeClient&)> meanwhile;
  // Whether the sell form still leads to the confirmation after `meanwhile` has run.
  bool accepted;
};

void PrintTo(const TransitionCase& row, std::ostream* out) { *out << row.why; }

class TransitionRule : public FormRulesTest,
                       public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionRule, TakesAFormOnlyFromTheLastServedPage) {
  SetRules({{"single_window_transitions", true}});
  const std::string entry = Page(client->Get(kSellEntry));
  // Uses the same client, and so the same session, as the entry form; a page served to another
  // session would not test the rule.
  GetParam().meanwhile(*client);
  // Drops the record of the pages fetched so far, so that Requests()[0] below is the confirmation
  // post.
  site.ClearRecords();

  const std::string answer = Page(client->Post(kSellConfirm, FormOf(entry, SellForm())));

  if (GetParam().accepted) {
    // The password field appears on the confirmation page, so finding it means the form was taken.
    EXPECT_TRUE(Contains(answer, kPasswordField)) << answer;
    EXPECT_FALSE(site.Requests()[0].contains("refused"));
  } else {
    ExpectRefusal(answer, kTransitionError);
    EXPECT_EQ(site.Requests()[0].value("refused", ""), "page_transition");
  }
}

// The first row is the control, with nothing served in between. In the last one the buy form is
// posted without a serial and is itself refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, TransitionRule,
    ::testing::Values(
        TransitionCase{"entry_form_is_the_last_page", [](PracticeClient&) {}, true},
        TransitionCase{"stock_page_served_since",
                       [](PracticeClient& client) { client.Get("/Stock/1001/"); }, false},
        TransitionCase{"buy_entry_served_since_in_another_window",
                       [](PracticeClient& client) { client.Get("/Order/buy/"); }, false},
        // The error page is a page the session was served: the form from
        // before it is out of turn as well.
        TransitionCase{
            "refusal_page_served_since",
            [](PracticeClient& client) { client.Post("/Order/buy/confirm/", BuyForm()); }, false}),
    testing_support::ByWhy());

TEST_F(FormRulesTest, TransitionRuleGuardsTheSubmitAndPlacesNothing) {
  SetRules({{"single_window_transitions", true}});
  const std::string entry = Page(client->Get(kSellEntry));
  const std::string confirmation = Page(client->Post(kSellConfirm, FormOf(entry, SellForm())));
  ASSERT_TRUE(Contains(confirmation, kPasswordField)) << confirmation;
  // The submit needs two values from the confirmation page: the order token and that page's own
  // serial. The entry form's serial would be out of turn by now.
  const auto submit = FormOf(confirmation, With(SellForm(), practice::kOrderTokenField,
                                                HiddenValue(confirmation, "orderToken")));
  const long long inventory = Inventory("1001");

  // Any page served now puts the confirmation out of turn, although its token has not been used.
  client->Get("/Top/");
  ExpectRefusal(Page(client->Post(kSellSubmit, submit)), kTransitionError);
  // A form with no serial is refused like one with an outdated serial.
  ExpectRefusal(Page(client->Post(kSellSubmit, Without(submit, practice::kPageSerialField))),
                kTransitionError);
  EXPECT_EQ(site.Ledger(), json::array());
  EXPECT_EQ(Inventory("1001"), inventory);

  // Walked again from the start, the same order goes through.
  const std::string again =
      Page(client->Post(kSellConfirm, FormOf(Page(client->Get(kSellEntry)), SellForm())));
  // Each form is posted right after its own page, with the token of the new confirmation rather
  // than the earlier one.
  const std::string receipt =
      Page(client->Post(kSellSubmit, FormOf(again, With(SellForm(), practice::kOrderTokenField,
                                                        HiddenValue(again, "orderToken")))));
  EXPECT_TRUE(Contains(receipt, kOrderNumber)) << receipt;
  // Exactly one entry: neither of the refused submits was booked after all.
  EXPECT_EQ(site.Ledger().size(), 1u);
}

struct ExpiryCase {
  const char* why;
  const char* entry;
  const char* confirm;
  httplib::Params typed;
  // How far the site's clock moves between serving the entry form and receiving it back.
  std::chrono::milliseconds kept;
  bool accepted;
};

void PrintTo(const ExpiryCase& row, std::ostream* out) { *out << row.why; }

class EntryFormExpiry : public FormRulesTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(EntryFormExpiry, RefusesAFormPostedTooLongAfterItWasServed) {
  const ExpiryCase& row = GetParam();
  auto now = *practice::ParseLocalTime("2031-03-07 08:59:00");
  // The lambda holds `now` by reference, so adding to it moves the site's clock and the test need
  // not sleep.
  site.SetClock([&now] { return now; });
  SetRules({{"entry_form_expiry_s", 30}});
  const std::string entry = Page(client->Get(row.entry));
  // The expiry rule alone also puts a serial into the form; it ties the posted form to the time it
  // was served.
  ASSERT_FALSE(SerialOf(entry).empty()) << entry;

  now += row.kept;
  const std::string answer = Page(client->Post(row.confirm, FormOf(entry, row.typed)));

  if (row.accepted) {
    EXPECT_TRUE(Contains(answer, kPasswordField)) << answer;
  } else {
    ExpectRefusal(answer, kExpiredError);
    // The records are not cleared here and begin with the GET of the entry form, so the post is
    // the last one.
    EXPECT_EQ(site.Requests().back().value("refused", ""), "expired_form");
  }
}

using std::chrono::milliseconds;
using std::chrono::seconds;

// The limit is inclusive: with 30 s set, a form kept for exactly 30 s is taken and one kept for
// 30.001 s is refused. The buy and delivery rows show that the rule covers their entry forms as
// well as the sell's.
INSTANTIATE_TEST_SUITE_P(
    Rows, EntryFormExpiry,
    ::testing::Values(
        ExpiryCase{"sell_at_its_limit", kSellEntry, kSellConfirm, SellForm(), seconds(30), true},
        ExpiryCase{"sell_just_past_its_limit", kSellEntry, kSellConfirm, SellForm(),
                   seconds(30) + milliseconds(1), false},
        ExpiryCase{"buy_past_its_limit", "/Order/buy/", "/Order/buy/confirm/", BuyForm(),
                   seconds(31), false},
        ExpiryCase{"genbiki_past_its_limit", "/Delivery/genbiki/1001/",
                   "/Delivery/genbiki/1001/confirm/", DeliveryForm("100"), seconds(31), false},
        ExpiryCase{"genwatashi_in_time", "/Delivery/genwatashi/1001/",
                   "/Delivery/genwatashi/1001/confirm/", DeliveryForm("100"), seconds(29), true}),
    testing_support::ByWhy());

// The form is 20 + 20 = 40 s old when posted, past the limit of 30, while the stock page served in
// between is only 20 s old. Were the age taken from the latest page, the form would pass.
TEST_F(FormRulesTest, ExpiryCountsFromTheEntryFormNotTheSessionsLaterPages) {
  auto now = *practice::ParseLocalTime("2031-03-07 08:59:00");
  site.SetClock([&now] { return now; });
  SetRules({{"entry_form_expiry_s", 30}});
  const std::string entry = Page(client->Get(kSellEntry));
  now += seconds(20);
  client->Get("/Stock/1001/");
  now += seconds(20);
  ExpectRefusal(Page(client->Post(kSellConfirm, FormOf(entry, SellForm()))), kExpiredError);
  // Nor can a form without its serial show when it was served.
  ExpectRefusal(Page(client->Post(kSellConfirm, SellForm())), kExpiredError);
}

// The entry form is posted with the clock standing still, so it is in time. The confirmation then
// waits 300 s, ten times the limit, and its submit still gives a receipt: the expiry applies to
// entry forms, not to the page after them.
TEST_F(FormRulesTest, ExpiryLeavesTheConfirmationsSubmitAlone) {
  auto now = *practice::ParseLocalTime("2031-03-07 08:59:00");
  site.SetClock([&now] { return now; });
  SetRules({{"entry_form_expiry_s", 30}});
  const std::string confirmation =
      Page(client->Post(kSellConfirm, FormOf(Page(client->Get(kSellEntry)), SellForm())));
  ASSERT_TRUE(Contains(confirmation, kPasswordField)) << confirmation;
  now += std::chrono::minutes(5);
  const std::string receipt = Page(client->Post(
      kSellSubmit, FormOf(confirmation, With(SellForm(), practice::kOrderTokenField,
                                             HiddenValue(confirmation, "orderToken")))));
  EXPECT_TRUE(Contains(receipt, kOrderNumber)) << receipt;
}

}  // namespace
}  // namespace practice_test
