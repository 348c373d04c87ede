// Genbiki and genwatashi: the two delivery orders that close a cross position.
#include <stdexcept>

#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/orders/OrderSubmit.h"
#include "engine/pages/PageLooks.h"
#include "engine/pages/PageSteps.h"
#include "engine/pages/RepeatBudget.h"
#include "engine/pages/StockLookup.h"
#include "engine/session/EngineState.h"
#include "engine/session/Log.h"
#include "engine/time/ServiceHours.h"
#include "site/PageModel.h"

namespace {

namespace loc = tavelune::locators;

struct DeliveryKind {
  const tavelune::locators::Element& positionStep;
  const tavelune::locators::Element& confirm;
  const char* lookupFailureLine;
  const char* positionFailureLine;
  tavelune::OrderLines orderLines;
  const char* completionEnding;
};

const DeliveryKind kGenbiki{
    loc::kGenbikiPositionStep,
    loc::kGenbikiConfirm,
    "NG:現引注文の銘柄検索に失敗しました",
    "NG:現引注文に失敗しました。証券コードを確認してください",
    {"NG:現引注文の処理に失敗しました",
     "NG:現引注文の結果を確認できませんでした。サイトの注文照会で確認してください"},
    "株分、現引注文を完了しました",
};

const DeliveryKind kGenwatashi{
    loc::kGenwatashiPositionStep,
    loc::kGenwatashiConfirm,
    "NG:現渡注文の銘柄検索に失敗しました",
    "現渡注文に失敗しました。証券コードを確認してください",
    {"NG:現渡注文の処理に失敗しました",
     "NG:現渡注文の結果を確認できませんでした。サイトの注文照会で確認してください"},
    "株分、現渡注文を完了しました",
};

void ExeDelivery(const Param& param, const DeliveryKind& kind) {
  if (Smbc_Login(param) == RET_NG) return;
  if (Smbc_ChkInterrupt() == RET_NG) {
    Smbc_WriteLog(tavelune::kServicePauseLine);
    return;
  }
  const auto stockCode = tavelune::ParamText(param, tavelune::KEY_STOCKCODE);
  const auto stockNum = tavelune::ParamText(param, tavelune::KEY_STOCKNUM);

  tavelune::StartRepeatBudget(tavelune::kBudgetBeforeTheSell);
  std::string stockUrl;
  // The lookup places nothing: as in the cross order, a session the site
  // ended is logged in again in the same browser, and an error answer is
  // asked for again, within the budget.
  if (!tavelune::RunSiteSteps(
          [&] {
            tavelune::WithSessionRenewal([&] { tavelune::StockLookup(stockCode); });
            stockUrl = tavelune::Driver().CurrentUrl();
          },
          kind.lookupFailureLine))
    return;
  if (!tavelune::RunSiteSteps([&] { tavelune::Driver().Click(kind.positionStep); },
                              kind.positionFailureLine))
    return;
  const auto outcome = tavelune::RunOrderSteps(
      [&] {
        auto& page = tavelune::Driver();
        const auto toConfirmation = [&] {
          page.Click(loc::kMaxButton);
          tavelune::RunPostStep([&] { page.SendForm(kind.confirm); }, loc::kTradingPasswordField);
          // The quantity is the whole position, which the window does not know.
          tavelune::CheckConfirmation(stockCode, std::nullopt);
          page.Type(loc::kTradingPasswordField,
                    tavelune::AccountValue(tavelune::kTradingPasswordKey));
        };
        // The confirm places nothing: an error answer is met as a person
        // would, from the stock page's position step again.
        tavelune::RepeatFromStart(toConfirmation, [&] {
          if (!tavelune::IsSiteAddress(stockUrl))
            throw std::runtime_error("no page of the order to start again from");
          tavelune::RunPageStep([&] { page.Navigate(stockUrl); }, kind.positionStep);
          page.Click(kind.positionStep);
        });
      },
      tavelune::OrderForms{loc::kDeliverySubmit, kind.confirm, {stockCode, std::nullopt}},
      kind.orderLines);
  if (outcome == tavelune::OrderOutcome::Placed)
    tavelune::LogLine("OK:証券コード:" + stockCode + "を" + stockNum + kind.completionEnding);
}

}  // namespace

void Smbc_ExeGenbiki(const Param& param) { ExeDelivery(param, kGenbiki); }
void Smbc_ExeGenwatashi(const Param& param) { ExeDelivery(param, kGenwatashi); }
