/*
 * Holds the form field names, link texts, class name and XPaths by which elements of the login,
 * order and delivery pages are found, as plain string constants with no logic. The names and link
 * texts match an attribute or visible text, while the XPaths describe a position in the page, so
 * an added table row or div can break them. XPath counts from 1, and a step without an index
 * matches each sibling of that tag. The paths spell out tbody because an HTML parser puts it into
 * the tree even where the markup leaves it out. Being inline constexpr, the constants can be
 * included by several test sources without clashing at link time.
 */
#pragma once
// Test-only: every locator that the engine's page flows use on the brokerage's
// site, written out again here so that the browser tests check the practice
// pages against the same text.

namespace practice_test::locator {

// Login form.
inline constexpr const char* kBranchName = "koza1";
inline constexpr const char* kAccountName = "koza2";
inline constexpr const char* kPasswordName = "passwd";
inline constexpr const char* kLoginSubmitClass = "hyoji-submit__button__label";

// Order forms, by name and link text.
inline constexpr const char* kNewSellLinkText = "新規売付";
// Differs from the sell link in its last two characters only, so a match on the shared beginning
// would not tell the two apart.
inline constexpr const char* kNewBuyLinkText = "新規買付";
inline constexpr const char* kStockCodeName = "meigCd";
inline constexpr const char* kQuantityName = "suryo";
inline constexpr const char* kConfirmName = "execUrl";
inline constexpr const char* kTradingPasswordName = "toriPasswd";

// XPaths.
inline constexpr const char* kSearchInput =
    R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[3]/input)";
// Same form row as the search input, one cell further on: td[4] instead of td[3].
inline constexpr const char* kSearchButton =
    R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[4]/input)";
inline constexpr const char* kSearchResultLink =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr[2]/td/table/tbody/tr/td/table/tbody/tr[3]/td/div/table/tbody/tr/td[3]/a/img)";
// Lies in the same table as the two position steps below: the inventory is in row 2, genwatashi in
// row 6 and genbiki in row 8.
inline constexpr const char* kInventorySpan =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[2]/td[4]/table/tbody/tr[2]/td/span)";
// Ends at the image inside the link, so a click lands on the img and reaches the link around it.
inline constexpr const char* kOrderMenuLink = R"(/html/body/div[2]/table[1]/tbody/tr/td[3]/a/img)";
inline constexpr const char* kMarketOrder =
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[1]/div/table/tbody/tr/td[2]/label/span)";
// The opening and closing conditions share one row and differ in the cell alone, td[5] against
// td[8]. The market order sits in the cell before them, td[1] of the outer row.
inline constexpr const char* kOpenCondition =
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[5]/label/span)";
inline constexpr const char* kCloseCondition =
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[8]/label/span)";
inline constexpr const char* kValidityPeriod =
    R"(//*[@id="ikikan"]/table[1]/tbody/tr/td[2]/label/span)";
inline constexpr const char* kGeneralAccount =
    R"(//*[@id="ikozakbn"]/table/tbody/tr/td[2]/label/span)";
inline constexpr const char* kOrderSubmit =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[5]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)";
// The second input of its cell, so an input added or removed before it would shift the match.
inline constexpr const char* kSellStockCode = R"(//*[@id="imeig"]/table/tbody/tr/td[1]/input[2])";
inline constexpr const char* kSellMarginGeneral =
    R"(//*[@id="printzone"]/div[2]/form/table/tbody/tr/td/div[2]/table[2]/tbody/tr[4]/td/div/div[2]/table/tbody/tr/td[1]/div/table/tbody/tr[6]/td/label[2]/span)";
inline constexpr const char* kBuyRepaymentTerm = R"(//*[@id="ihensaikigen"]/label[1]/span)";
inline constexpr const char* kGenbikiPositionStep =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[8]/td[2]/table/tbody/tr[4]/td[2]/a/img)";
inline constexpr const char* kGenwatashiPositionStep =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[6]/td[4]/table/tbody/tr[4]/td[2]/a/img)";
inline constexpr const char* kGenbikiConfirm =
    R"(//*[@id="printzone"]/form/div/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[3]/table/tbody/tr/td/input)";
// The form sits at a different depth than on the genbiki page, which is why the two confirm
// buttons need separate paths.
inline constexpr const char* kGenwatashiConfirm =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/form/div[3]/table/tbody/tr[4]/td/div/div[4]/table/tbody/tr/td/table/tbody/tr/td/div/input)";
// The same path as kOrderSubmit except for div[6] in place of div[5].
inline constexpr const char* kDeliverySubmit =
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)";
inline constexpr const char* kMaxButton = R"(//*[@id="maxButton"])";

}  // namespace practice_test::locator
