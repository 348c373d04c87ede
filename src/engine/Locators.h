#pragma once
// Where the flows find their elements on the brokerage's pages.
#include "browser/Session.h"

namespace tavelune::locators {

// XPaths
// header search: stock code input
inline const char* const kSearchInput =
    R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[3]/input)";
// header search: search button
inline const char* const kSearchButton =
    R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[4]/input)";
// search result: link to the stock's page
inline const char* const kSearchResultLink =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr[2]/td/table/tbody/tr/td/table/tbody/tr[3]/td/div/table/tbody/tr/td[3]/a/img)";
// stock page: general-margin short-sale inventory
inline const char* const kInventorySpan =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[2]/td[4]/table/tbody/tr[2]/td/span)";
// every logged-in page: link to the order menu
inline const char* const kOrderMenuLink = R"(/html/body/div[2]/table[1]/tbody/tr/td[3]/a/img)";
// entry form: market order
inline const char* const kMarketOrder =
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[1]/div/table/tbody/tr/td[2]/label/span)";
// entry form: condition at the open
inline const char* const kConditionAtOpen =
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[5]/label/span)";
// entry form: condition at the close
inline const char* const kConditionAtClose =
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[8]/label/span)";
// entry form: validity period
inline const char* const kValidityPeriod =
    R"(//*[@id="ikikan"]/table[1]/tbody/tr/td[2]/label/span)";
// entry form: general account
inline const char* const kGeneralAccount = R"(//*[@id="ikozakbn"]/table/tbody/tr/td[2]/label/span)";
// order confirmation page: submit
inline const char* const kOrderSubmit =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[5]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)";
// sell form: stock code
inline const char* const kSellStockCode = R"(//*[@id="imeig"]/table/tbody/tr/td[1]/input[2])";
// sell form: general-margin choice
inline const char* const kSellGeneralMargin =
    R"(//*[@id="printzone"]/div[2]/form/table/tbody/tr/td/div[2]/table[2]/tbody/tr[4]/td/div/div[2]/table/tbody/tr/td[1]/div/table/tbody/tr[6]/td/label[2]/span)";
// buy form: first repayment-term choice
inline const char* const kBuyRepaymentTerm = R"(//*[@id="ihensaikigen"]/label[1]/span)";
// stock page: genbiki entry of the position
inline const char* const kGenbikiPositionStep =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[8]/td[2]/table/tbody/tr[4]/td[2]/a/img)";
// stock page: genwatashi entry of the position
inline const char* const kGenwatashiPositionStep =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[6]/td[4]/table/tbody/tr[4]/td[2]/a/img)";
// genbiki page: confirm
inline const char* const kGenbikiConfirm =
    R"(//*[@id="printzone"]/form/div/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[3]/table/tbody/tr/td/input)";
// genwatashi page: confirm
inline const char* const kGenwatashiConfirm =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/form/div[3]/table/tbody/tr[4]/td/div/div[4]/table/tbody/tr/td/table/tbody/tr/td/div/input)";
// delivery confirmation page: submit
inline const char* const kDeliverySubmit =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)";
// delivery page: take the whole position
inline const char* const kMaxButton = R"(//*[@id="maxButton"])";

// Names, class names and link texts
inline const char* const kLoginPath = "/Login/0/login/ipan_web/hyoji/";
inline const char* const kBranchField = "koza1";
inline const char* const kAccountField = "koza2";
inline const char* const kPasswordField = "passwd";
inline const char* const kLoginSubmitClass = "hyoji-submit__button__label";
inline const char* const kNewSellLink = "新規売付";
inline const char* const kNewBuyLink = "新規買付";
inline const char* const kBuyStockCodeField = "meigCd";
inline const char* const kQuantityField = "suryo";
inline const char* const kConfirmOrderButton = "execUrl";
inline const char* const kTradingPasswordField = "toriPasswd";

}  // namespace tavelune::locators
