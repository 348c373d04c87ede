// The inventory check and the decision to place the cross order.
#include "engine/EngineState.h"
#include "engine/FlowSupport.h"
#include "site/PageModel.h"
#include "engine/Numbers.h"
#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"

namespace {

constexpr const char* kFailedInventory = "---";

std::string EraseAll(std::string text, const std::string& piece) {
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
    text.erase(at, piece.size());
  return text;
}

std::string ReduceInventoryText(std::string text) {
  text = EraseAll(std::move(text), "一般信用売建可能数量: ");
  text = EraseAll(std::move(text), ",");
  return EraseAll(std::move(text), "株");
}

std::string ReadInventory(const Param& param, const std::string& stockCode) {
  if (Smbc_GetExceptFlag()) {
    // A site step failed earlier and closed its session: log in afresh.
    Smbc_SetExceptFlag(false);
    Smbc_SetLoginFlag(false);
    Smbc_Login(param);
  }
  tavelune::StockLookup(stockCode);
  auto inventory = ReduceInventoryText(tavelune::Driver().Text(tavelune::locators::kInventorySpan));
  Smbc_WriteLog("証券コード:" + stockCode + ", 在庫:" + inventory + "株");
  return inventory;
}

}  // namespace

void Smbc_GetStockNum(const Param& param) {
  const auto stockCode = tavelune::ParamText(param, tavelune::KEY_STOCKCODE);
  const auto stockNum = tavelune::ParamText(param, tavelune::KEY_STOCKNUM);

  std::string inventory = kFailedInventory;
  tavelune::RunSiteSteps([&] { inventory = ReadInventory(param, stockCode); },
                         "NG:在庫数の取得処理に失敗");
  if (inventory == kFailedInventory) return;

  const auto available = tavelune::WholeNumberValue(inventory);
  const auto wanted = tavelune::WholeNumberValue(stockNum);
  if (!available || !wanted) {
    Smbc_WriteLog("NG:在庫数または指定株数が数値ではないため注文を判断できません");
    return;
  }
  if (*wanted <= 0) {
    Smbc_WriteLog("NG:指定株数が0以下のため注文できません");
    return;
  }
  // Without the option's value the safe reading is "check only".
  const bool checkOnly =
      !param.contains(tavelune::KEY_OPT1) || tavelune::ParamChecked(param, tavelune::KEY_OPT1);
  if (*available >= *wanted && !checkOnly) {
    // An unhedged buy is the one loss to avoid: it follows a placed sell only.
    if (tavelune::PlaceShortSale(param, stockCode, stockNum))
      Smbc_ExeStockBuy(param, stockCode, stockNum);
    else
      tavelune::RefuseBuyAfterUnplacedSell();
  }
}
