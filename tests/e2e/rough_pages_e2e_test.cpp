// Pages that move as a brokerage's do (a banner that shifts the layout, a
// notice over the lower part of the window, a suggest list under the code
// field, rollover images, a late web font, a count rewritten with thousands
// separators): every order is placed and said to be, with the same requests
// to the site as on calm pages.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "PracticeFixture.h"
#include "engine/start/StartModes.h"

namespace {

using namespace testing_support;
using nlohmann::json;

enum class Flow { Cross, Genbiki, Genwatashi };

class RoughPagesE2E : public PracticeFixture {
 protected:
  void UseProfile(const char* behaviour) {
    json state = E2EState();
    state["page_behaviour"] = behaviour;
    site.SetState(state);
    site.ClearRecords();
    log.Clear();
    // Every job opens a session of its own, as the window's starters make it.
    Smbc_SetLoginFlag(false);
  }

  // Method and path of every page request of one job, and its ledger without
  // times and order numbers.
  std::pair<std::vector<std::string>, json> Run(Flow flow) {
    const Param param = OrderParam("7203", "1000");
    if (flow == Flow::Cross) Smbc_ExeJob(param);
    if (flow == Flow::Genbiki) Smbc_ExeGenbikiJob(param);
    if (flow == Flow::Genwatashi) Smbc_ExeGenwatashiJob(param);
    Smbc_Shutdown();
    std::vector<std::string> requests;
    for (const auto& request : site.Requests())
      requests.push_back(request.at("method").get<std::string>() + " " +
                         request.at("path").get<std::string>());
    json ledger = Orders();
    for (auto& entry : ledger) {
      entry.erase("time_us");
      entry.erase("local_time");
      entry.erase("order_no");
    }
    return {requests, ledger};
  }
};

TEST_F(RoughPagesE2E, EveryOrderIsPlacedWithTheSameRequestsAsOnCalmPages) {
  for (const Flow flow : {Flow::Cross, Flow::Genbiki, Flow::Genwatashi}) {
    SCOPED_TRACE(flow == Flow::Cross ? "cross" : flow == Flow::Genbiki ? "genbiki" : "genwatashi");
    UseProfile("calm");
    const auto calm = Run(flow);
    UseProfile("rough");
    const auto rough = Run(flow);
    SCOPED_TRACE(log.All());
    EXPECT_EQ(rough.first, calm.first);
    EXPECT_EQ(rough.second, calm.second);
    EXPECT_EQ(rough.second.size(), flow == Flow::Cross ? 2u : 1u);
    for (const auto& line : log.Messages()) EXPECT_NE(line.rfind("NG:", 0), 0u) << line;
  }
}

TEST_F(RoughPagesE2E, TimedCrossOrderPlacesBothLegs) {
  using namespace std::chrono;
  UseProfile("rough");
  const auto start = ceil<seconds>(clock.Now() + tavelune::SESSION_CHECK_LEAD + 8s);
  Smbc_ExeJob(TimedOrderParam("7203", "1000", start));
  SCOPED_TRACE(log.All());
  const auto lines = log.Messages();
  EXPECT_THAT(lines,
              ::testing::Contains("OK:証券コード:7203を1000株分、一般信用売りを完了しました"));
  EXPECT_THAT(lines,
              ::testing::Contains("OK:証券コード:7203を1000株分、制度信用買いが完了しました"));
  EXPECT_EQ(Orders().size(), 2u);
}

}  // namespace
