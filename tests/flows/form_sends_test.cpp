// Which clicks send a form: the login, an entry form's post to its
// confirmation and the order's submit wait for their page's whole load;
// the search, its result, the menu and the position links do not.
#include <gmock/gmock.h>

#include "support/FlowFixture.h"

namespace {

using namespace testing_support;
using ::testing::ElementsAreArray;
namespace loc = tavelune::locators;

struct FlowCase {
  const char* name;
  void (*job)(const Param&);
  std::vector<std::string> formSends;
  const char* completion;
};

const FlowCase kFlows[] = {
    {"Cross",
     [](const Param& param) {
       if (Smbc_Login(param) == RET_OK) Smbc_GetStockNum(param);
     },
     {X(loc::kLoginSubmitClass), X(loc::kConfirmOrderButton), X(loc::kOrderSubmit),
      X(loc::kConfirmOrderButton), X(loc::kOrderSubmit)},
     "OK:証券コード:1234を100株分、制度信用買いが完了しました"},
    {"Genbiki",
     Smbc_ExeGenbiki,
     {X(loc::kLoginSubmitClass), X(loc::kGenbikiConfirm), X(loc::kDeliverySubmit)},
     "OK:証券コード:1234を100株分、現引注文を完了しました"},
    {"Genwatashi",
     Smbc_ExeGenwatashi,
     {X(loc::kLoginSubmitClass), X(loc::kGenwatashiConfirm), X(loc::kDeliverySubmit)},
     "OK:証券コード:1234を100株分、現渡注文を完了しました"},
};

class FormSends : public FlowFixture, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FormSends, OnlyTheFormsThatLogInOrOrderWaitForTheirPagesLoad) {
  const auto& c = GetParam();
  c.job(CrossParam("1234", "100"));
  EXPECT_THAT(log.Messages(), ::testing::Contains(c.completion));
  EXPECT_THAT(site.formSends, ElementsAreArray(c.formSends));
}

INSTANTIATE_TEST_SUITE_P(, FormSends, ::testing::ValuesIn(kFlows),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
