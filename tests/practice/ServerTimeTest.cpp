// The site's own time over every page: pages wait for it, assets and control
// calls do not, and a fault's delay comes on top of it.
#include <chrono>
#include <future>

#include "SiteFixture.h"

namespace practice_test {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// SetServerTime changes one member of the default state. The fixture has logged in by then, and
// the tests go on with that session, so they rely on a new state with the same accounts keeping
// it.
class ServerTimeTest : public SiteTest {
 protected:
  void SetServerTime(int ms) {
    json state = practice::DefaultState();
    state["server_time_ms"] = ms;
    site.SetState(state);
  }
};

// The cast cuts off fractions, so 299.9 ms counts as 299 and a wait that is slightly short fails
// rather than being rounded up.
milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// The requests run one after another and each is timed on its own, so a slow one cannot hide a
// fast one.
TEST_F(ServerTimeTest, EveryKindOfPageWaitsForIt) {
  SetServerTime(300);
  PracticeClient anonymous(site.Port());
  const struct {
    const char* what;
    std::function<httplib::Result()> request;
  } pages[] = {
      {"login page", [&] { return anonymous.Get(loc::kLoginPath); }},
      {"login post", [&] { return anonymous.Login(); }},
      {"logged-in page", [&] { return client->Get("/Stock/1001/"); }},
      {"order post", [&] { return client->Post("/Order/sell/submit/", SellForm()); }},
  };
  for (const auto& page : pages) {
    const auto start = Clock::now();
    const auto result = page.request();
    ASSERT_TRUE(result) << page.what;
    EXPECT_GE(Since(start), milliseconds(300)) << page.what;
  }
  EXPECT_EQ(site.Ledger().size(), 1u) << "the post is served after its wait";
}

// 300 ms of server time plus 300 ms of fault delay give 600; a site that took the larger of the
// two would stay near 300.
TEST_F(ServerTimeTest, FaultDelayComesOnTopOfIt) {
  SetServerTime(300);
  site.SetFaults({{"/Top/", {{"delay_ms", 300}}}});
  const auto start = Clock::now();
  EXPECT_FALSE(Page(client->Get("/Top/")).empty());
  EXPECT_GE(Since(start), milliseconds(600));
}

// The page is fetched on its own thread while a separate client asks for the asset and the ledger.
// The wait is long so that both answers arrive well inside it, and the zero-length wait_for merely
// polls whether the page is still outstanding.
TEST_F(ServerTimeTest, AssetsAndControlCallsAreAnsweredWhileAPageWaits) {
  SetServerTime(3000);
  const auto start = Clock::now();
  auto page = std::async(std::launch::async, [&] { return Page(client->Get("/Top/")); });
  PracticeClient other(site.Port());
  const auto asset = other.Get("/assets/img/0.svg");
  const auto ledger = other.Get("/__practice/ledger");
  ASSERT_TRUE(asset);
  ASSERT_TRUE(ledger);
  EXPECT_EQ(asset->status, 200);
  EXPECT_EQ(ledger->status, 200);
  EXPECT_EQ(page.wait_for(milliseconds(0)), std::future_status::timeout)
      << "answered before the page";
  EXPECT_FALSE(page.get().empty());
  EXPECT_GE(Since(start), milliseconds(3000));
}

}  // namespace
}  // namespace practice_test
