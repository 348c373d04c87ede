// Rough pages: every page of the site carries each thing that makes a real
// brokerage's pages move, added around the page's own elements; calm pages
// carry none of it; and the share count that the rough page's script writes
// with separators is booked as the number it is. What the additions do in a
// browser is in BrowserFlowsTest.
#include <chrono>
#include <regex>

#include "SiteFixture.h"
#include "practice/OrderTokens.h"
#include "practice/PageBehaviour.h"
#include "practice/SiteState.h"

namespace practice_test {
namespace {

using nlohmann::json;

// Only the two page settings differ from the default state, so its account, stocks and positions
// stay usable for the forms posted below. The weight defaults to light, which leaves the behaviour
// as the one difference between a calm and a rough fetch.
json StateWith(const char* behaviour, const char* weight = "light") {
  json state = practice::DefaultState();
  state["page_behaviour"] = behaviour;
  state["page_weight"] = weight;
  return state;
}

TEST(PageBehaviourState, IsCalmUnlessTheStateSaysRough) {
  EXPECT_EQ(practice::ParseState(practice::DefaultState()).page_behaviour,
            practice::PageBehaviour::Calm);
  EXPECT_EQ(practice::ParseState(StateWith("calm")).page_behaviour, practice::PageBehaviour::Calm);
  EXPECT_EQ(practice::ParseState(StateWith("rough")).page_behaviour,
            practice::PageBehaviour::Rough);
}

TEST(PageBehaviourState, AnUnknownBehaviourIsRefusedNamingTheMemberButNotTheValue) {
  // One unknown word and two values of the wrong type. An exception other than
  // std::invalid_argument is not caught here and fails the test.
  for (const json& value : {json("stormy"), json(true), json(1)}) {
    json state = practice::DefaultState();
    state["page_behaviour"] = value;
    try {
      practice::ParseState(state);
      // Reached only if ParseState returned. It is not fatal, so the remaining values are still
      // tried.
      ADD_FAILURE() << "accepted " << value.dump();
    } catch (const std::invalid_argument& error) {
      EXPECT_TRUE(Contains(error.what(), "page_behaviour")) << error.what();
      EXPECT_FALSE(Contains(error.what(), "stormy")) << error.what();
    }
  }
}

TEST_F(SiteTest, ControlApiReportsThePageBehaviour) {
  EXPECT_EQ(json::parse(client->Get("/__practice/state")->body).at("page_behaviour"), "calm");
  // Fatal, because after a refused post the next read would only show the old state.
  ASSERT_EQ(client->PostJson("/__practice/state", StateWith("rough").dump())->status, 200);
  EXPECT_EQ(json::parse(client->Get("/__practice/state")->body).at("page_behaviour"), "rough");
}

// What each addition leaves in the markup.
struct Hazard {
  const char* name;
  // Each of these must be in a rough page and absent from a calm one, so a mark has to be text
  // that no calm page contains for reasons of its own.
  std::vector<std::string> marks;
};

// Taken from the shared locators, so the script's mark and the confirmation's input are checked
// against the same field name.
const std::string kCountField = loc::kQuantityField.value;

// Built at the first call, which happens inside a test, so kCountField is already initialised by
// then.
const std::vector<Hazard>& Hazards() {
  static const std::vector<Hazard> hazards = {
      {"banner",
       {std::string("<body><header id=\"") + practice::kRoughBannerId + "\">", "setInterval("}},
      {"notice",
       {std::string("<section id=\"") + practice::kRoughNoticeId + "\">",
        std::string("#") + practice::kRoughNoticeId + "{position:fixed;left:0;right:0;bottom:0;"}},
      {"suggest list",
       {std::string("<ul id=\"") + practice::kRoughSuggestId + "\"></ul>",
        "addEventListener('input'", "position:absolute", "z-index:1000"}},
      {"rollover", {"addEventListener('mouseover'", "addEventListener('mouseout'"}},
      {"late font",
       {"@font-face", std::string("url('") + practice::kLateFontPath + "')",
        "font-family:'PracticeLate',sans-serif"}},
      {"count separators", {"t.name==='" + kCountField + "'", "addEventListener('blur'"}},
  };
  return hazards;
}

// A page of the site: got, or posted when it has a form; `anonymous` pages
// are asked for without a login.
struct SitePage {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  std::string path;
  // Empty means the page is fetched with GET; any field makes it a POST.
  httplib::Params form = {};
  bool anonymous = false;
};

// GoogleTest finds this by the argument's type and prints the name; otherwise it would dump the
// bytes of the struct.
void PrintTo(const SitePage& page, std::ostream* out) { *out << page.name; }

class RoughPage : public SiteTest, public ::testing::WithParamInterface<SitePage> {
 protected:
  // Sets the state first and then asks for the page, so each call replaces whatever state the call
  // before it left. An answer other than 200 comes back as an empty string.
  std::string Fetch(const json& state) {
    site.SetState(state);
    const SitePage& page = GetParam();
    // A new client holds no cookie, whatever the fixture's client has done.
    PracticeClient anonymous(site.Port());
    PracticeClient& asker = page.anonymous ? anonymous : *client;
    return Page(page.form.empty() ? asker.Get(page.path) : asker.Post(page.path, page.form));
  }
};

TEST_P(RoughPage, CarriesEveryHazardWhenRoughAndNoneWhenCalm) {
  const std::string rough = Fetch(StateWith("rough"));
  const std::string calm = Fetch(StateWith("calm"));
  ASSERT_FALSE(rough.empty());
  // An empty calm page would pass every check for a missing mark below, so it has to be ruled out
  // first.
  ASSERT_FALSE(calm.empty());
  for (const Hazard& hazard : Hazards())
    for (const std::string& mark : hazard.marks) {
      EXPECT_TRUE(Contains(rough, mark)) << hazard.name << " lacks " << mark;
      EXPECT_FALSE(Contains(calm, mark)) << hazard.name << " on a calm page: " << mark;
    }
}

// The page's own body comes right after the banner, unchanged, and what
// follows it holds no div: absolute XPaths count the body's divs.
TEST_P(RoughPage, KeepsThePagesOwnBodyWholeAndAddsNoDiv) {
  // Every confirmation carries a fresh order token.
  const std::regex token(std::string("name=\"") + practice::kOrderTokenField +
                         "\" value=\"[^\"]*\"");
  // Replaces the token field with a fixed word, so that two separate fetches of the same
  // confirmation can be compared as text.
  const auto page = [&](const char* behaviour, const char* weight) {
    return std::regex_replace(Fetch(StateWith(behaviour, weight)), token, "token");
  };
  for (const char* weight : {"light", "heavy", "heavy_uncached"}) {
    const std::string calm = page("calm", weight);
    const std::string rough = page("rough", weight);
    // Six is the length of the body tag, so this is the position of the first character of the
    // page's own content.
    const auto body = calm.find("<body>") + 6;
    const auto own_end = calm.find("</body>");
    ASSERT_NE(own_end, std::string::npos);
    // Up to the first addition at its end (the heavy footer, or the calm end).
    const auto footer = calm.find("<footer>", body);
    // On a light page there is no footer and find returns npos, the largest value, so min picks
    // the end of the body. On a heavy page the footer comes first and wins.
    const std::string own = calm.substr(body, std::min(footer, own_end) - body);

    // The first closing header tag is the banner's, since the banner opens the body; a header of
    // the page itself comes later.
    const auto banner_end = rough.find("</header>");
    ASSERT_NE(banner_end, std::string::npos) << weight;
    // Nine is the length of the closing header tag, so equality means that nothing stands between
    // the banner and the page's own content.
    EXPECT_EQ(rough.find(own), banner_end + 9) << weight;
    const std::string added = rough.substr(rough.find(own) + own.size());
    EXPECT_EQ(added.find("<div"), std::string::npos) << weight;
    // With the check above, this covers everything outside the page's own content. A single div
    // added in front would turn body/div[1] into body/div[2] and break such a path.
    EXPECT_EQ(rough.substr(0, rough.find(own)).find("<div"), std::string::npos) << weight;
    // Weight and behaviour are independent settings: a rough page must still carry the heavy
    // footer when the weight asks for it.
    EXPECT_EQ(Contains(added, "<footer><img src=\"/assets/"), std::string(weight) != "light")
        << weight;
  }
}

// The last row is refused for its trading password, so it can be posted for every state and weight
// without booking an order.
INSTANTIATE_TEST_SUITE_P(
    Pages, RoughPage,
    ::testing::Values(SitePage{"login", loc::kLoginPath, {}, true}, SitePage{"top", "/Top/"},
                      SitePage{"search_result", "/Search/?searchWord=1001"},
                      SitePage{"stock", "/Stock/1001/"}, SitePage{"order_menu", "/Order/"},
                      SitePage{"sell_entry", "/Order/sell/"}, SitePage{"buy_entry", "/Order/buy/"},
                      SitePage{"sell_confirmation", "/Order/sell/confirm/", SellForm()},
                      SitePage{"genbiki_entry", "/Delivery/genbiki/1001/"},
                      SitePage{"genwatashi_confirmation", "/Delivery/genwatashi/1001/confirm/",
                               DeliveryForm("100")},
                      SitePage{"refused_sell_confirmed_again", "/Order/sell/submit/",
                               With(SellForm(), field::kTradingPassword, "wrong")}),
    [](const auto& row) { return std::string(row.param.name); });

// The receipt books an order, so it is asked for once a state.
TEST_F(SiteTest, TheReceiptIsRoughToo) {
  site.SetState(StateWith("rough"));
  const std::string receipt = Page(client->Post("/Order/buy/submit/", BuyForm()));
  // An order number shows that the order was accepted; a refusal page could carry the same marks.
  ASSERT_TRUE(Contains(receipt, kOrderNumber)) << receipt;
  for (const Hazard& hazard : Hazards())
    for (const std::string& mark : hazard.marks)
      EXPECT_TRUE(Contains(receipt, mark)) << hazard.name << " lacks " << mark;
}

TEST_F(SiteTest, APageAFaultAnswersWithIsRoughToo) {
  site.SetState(StateWith("rough"));
  site.SetFaults({{"/Order/", {{"busy", true}}}, {"/Top/", {{"login_form", true}}}});
  for (const char* path : {"/Order/", "/Top/"}) {
    const std::string page = Page(client->Get(path));
    // Page returns an empty string for anything but a 200, so this also requires the fault to be
    // answered with a 200.
    EXPECT_TRUE(Contains(page, practice::kRoughBannerId)) << path;
  }
}

struct CountCase {
  const char* name;
  std::string path;
  httplib::Params form;
  // The ledger must hold this as a number, without separators.
  long long booked;
};

void PrintTo(const CountCase& count, std::ostream* out) { *out << count.name; }

class SeparatedCount : public SiteTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SeparatedCount, IsBookedAsItsNumberOnRoughPages) {
  json state = StateWith("rough");
  // Both amounts leave room for the counts in the table: 20000 is above the 12,345 bought, and
  // 1500 equals the count of the genbiki row. Indexing a missing entry here would create it
  // instead of reporting it.
  state["stocks"][0]["inventory"] = 20000;
  state["accounts"][0]["positions"][0]["quantity"] = 1500;
  site.SetState(state);

  const std::string receipt = Page(client->Post(GetParam().path, GetParam().form));

  const json ledger = site.Ledger();
  // Fatal, since the next line reads entry 0. The receipt is printed because a refused order
  // explains itself there.
  ASSERT_EQ(ledger.size(), 1u) << receipt;
  EXPECT_EQ(ledger[0].at("quantity"), GetParam().booked);
}

// The rows reach the sell, buy and genbiki submissions, and the last one shows that digits without
// separators still work on a rough page.
INSTANTIATE_TEST_SUITE_P(
    Counts, SeparatedCount,
    ::testing::Values(CountCase{"sell_of_1_000", "/Order/sell/submit/",
                                With(SellForm(), field::kQuantity, "1,000"), 1000},
                      CountCase{"buy_of_12_345", "/Order/buy/submit/",
                                With(BuyForm(), field::kQuantity, "12,345"), 12345},
                      CountCase{"genbiki_of_1_500", "/Delivery/genbiki/1001/submit/",
                                DeliveryForm("1,500"), 1500},
                      CountCase{"plain_digits_still", "/Order/sell/submit/",
                                With(SellForm(), field::kQuantity, "1000"), 1000}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SiteTest, TheConfirmationShowsAndCarriesTheCountAsTyped) {
  site.SetState(StateWith("rough"));
  // The text travels on unconverted, so the submission that follows the confirmation receives
  // 1,000 again and has to read the separators itself.
  const std::string page =
      Page(client->Post("/Order/sell/confirm/", With(SellForm(), field::kQuantity, "1,000")));
  EXPECT_TRUE(Contains(page, "<td>1,000株</td>")) << page;
  EXPECT_TRUE(Contains(page, "name=\"" + kCountField + "\" value=\"1,000\"")) << page;
}

// Only groups of three after a first group of one to three digits; on calm
// pages no separator at all.
TEST_F(SiteTest, AMisplacedSeparatorOrOneOnACalmPageIsRefused) {
  site.SetState(StateWith("rough"));
  // The rows break the grouping in different ways: 1,0000 ends in four digits, 1234,567 starts
  // with four and 1,,000 has an empty group. 0,000 has the right shape and is refused all the
  // same.
  for (const char* count :
       {"1,0000", "10,00", ",100", "1,000,", "1234,567", "1,,000", "1.000", "0,000", "1, 000"}) {
    const std::string page =
        Page(client->Post("/Order/sell/submit/", With(SellForm(), field::kQuantity, count)));
    EXPECT_TRUE(Contains(page, "数量を正しく入力してください")) << count;
  }
  site.SetState(StateWith("calm"));
  EXPECT_TRUE(Contains(
      Page(client->Post("/Order/sell/submit/", With(SellForm(), field::kQuantity, "1,000"))),
      "数量を正しく入力してください"));
  // The message alone would not show that nothing was booked.
  EXPECT_EQ(site.Ledger(), json::array());
}

TEST_F(SiteTest, TheLateFontIsAFontThatArrivesLateAndStaysOutOfTheRequestLog) {
  // Drops what was logged before, so the empty log at the end speaks for the font request alone.
  site.ClearRecords();
  const auto start = std::chrono::steady_clock::now();
  const auto result = client->Get(practice::kLateFontPath);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "font/ttf");
  EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
  // The length is given because the first byte is zero; without it the string would be empty.
  EXPECT_EQ(result->body.substr(0, 4), std::string("\0\1\0\0", 4));
  // The measured time also includes the connection and the transfer, so only a lower bound can be
  // checked.
  EXPECT_GE(took, std::chrono::milliseconds(practice::kLateFontDelayMs));
  EXPECT_EQ(site.Requests(), json::array());
}

}  // namespace
}  // namespace practice_test
