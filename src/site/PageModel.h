#pragma once
// The page model: every element that the flows use on the brokerage's pages,
// described once. An element carries the locator the flows find it by and the
// key by which the practice site names it (its id or name there, and what a
// fault leaves out). The flows, the practice pages and the tests all read
// this file; when the brokerage changes a page, this is what changes.
//
// Every locator here is one the brokerage's own pages carry, as they were
// read for this tool (tests/engine/page_model_origin_test.cpp refuses any
// other): none is of the practice site's making. What is true of every
// brokerage's pages but has no fixed element, such as a receipt's order
// number, is read from the page's words (engine/ReceiptCheck.h).
#include <span>

#include "site/Locator.h"

namespace tavelune::locators {

struct Element {
  const char* key;  // the practice site's name of the element
  site::By by;
  const char* value;

  operator site::Locator() const { return {by, value}; }
};

// A page as the flows see it: the elements they use on it.
struct Page {
  const char* name;
  std::span<const Element* const> elements;
};

using site::By;

// --- Login page ---------------------------------------------------------------
inline constexpr const char* kLoginPath = "/Login/0/login/ipan_web/hyoji/";
inline constexpr Element kBranchField{"koza1", By::Name, "koza1"};
inline constexpr Element kAccountField{"koza2", By::Name, "koza2"};
inline constexpr Element kPasswordField{"passwd", By::Name, "passwd"};
inline constexpr Element kLoginSubmitClass{"hyoji-submit__button__label", By::ClassName,
                                           "hyoji-submit__button__label"};

// --- Header of every logged-in page -------------------------------------------
inline constexpr Element kSearchInput{
    "searchWord", By::XPath,
    R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[3]/input)"};
inline constexpr Element kSearchButton{
    "searchButton", By::XPath,
    R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[4]/input)"};
inline constexpr Element kOrderMenuLink{"orderMenuLink", By::XPath,
                                        R"(/html/body/div[2]/table[1]/tbody/tr/td[3]/a/img)"};

// --- Search result --------------------------------------------------------------
inline constexpr Element kSearchResultLink{
    "stockLink", By::XPath,
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr[2]/td/table/tbody/tr/td/table/tbody/tr[3]/td/div/table/tbody/tr/td[3]/a/img)"};

// --- Stock page -------------------------------------------------------------------
inline constexpr Element kInventorySpan{
    "sellableQuantity", By::XPath,
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[2]/td[4]/table/tbody/tr[2]/td/span)"};
inline constexpr Element kGenbikiPositionStep{
    "genbikiLink", By::XPath,
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[8]/td[2]/table/tbody/tr[4]/td[2]/a/img)"};
inline constexpr Element kGenwatashiPositionStep{
    "genwatashiLink", By::XPath,
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[6]/td[4]/table/tbody/tr[4]/td[2]/a/img)"};

// --- Order menu -------------------------------------------------------------------
inline constexpr Element kNewSellLink{"newSellLink", By::LinkText, "新規売付"};
inline constexpr Element kNewBuyLink{"newBuyLink", By::LinkText, "新規買付"};

// --- Entry forms of a margin order (sell and buy) ---------------------------------
inline constexpr Element kSellStockCode{"meigCd", By::XPath,
                                        R"(//*[@id="imeig"]/table/tbody/tr/td[1]/input[2])"};
inline constexpr Element kSellGeneralMargin{
    "marginGeneral", By::XPath,
    R"(//*[@id="printzone"]/div[2]/form/table/tbody/tr/td/div[2]/table[2]/tbody/tr[4]/td/div/div[2]/table/tbody/tr/td[1]/div/table/tbody/tr[6]/td/label[2]/span)"};
inline constexpr Element kBuyStockCodeField{"meigCd", By::Name, "meigCd"};
inline constexpr Element kBuyRepaymentTerm{"repayment6m", By::XPath,
                                           R"(//*[@id="ihensaikigen"]/label[1]/span)"};
inline constexpr Element kQuantityField{"suryo", By::Name, "suryo"};
inline constexpr Element kMarketOrder{
    "marketOrder", By::XPath,
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[1]/div/table/tbody/tr/td[2]/label/span)"};
inline constexpr Element kConditionAtOpen{
    "openCondition", By::XPath,
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[5]/label/span)"};
inline constexpr Element kConditionAtClose{
    "closeCondition", By::XPath,
    R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[8]/label/span)"};
inline constexpr Element kValidityPeriod{"validityToday", By::XPath,
                                         R"(//*[@id="ikikan"]/table[1]/tbody/tr/td[2]/label/span)"};
inline constexpr Element kGeneralAccount{"generalAccount", By::XPath,
                                         R"(//*[@id="ikozakbn"]/table/tbody/tr/td[2]/label/span)"};
inline constexpr Element kConfirmOrderButton{"execUrl", By::Name, "execUrl"};

// --- Confirmation pages (trading password and submit) -----------------------------
inline constexpr Element kTradingPasswordField{"toriPasswd", By::Name, "toriPasswd"};
inline constexpr Element kOrderSubmit{
    "orderSubmit", By::XPath,
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[5]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)"};
inline constexpr Element kDeliverySubmit{
    "orderSubmit", By::XPath,
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)"};

// --- Receipt of an order (margin and delivery) ------------------------------------
// No element: a receipt is the header of every logged-in page and the words
// every brokerage's receipt shows (an order number under its label, the
// order, that it was taken), read from the page's text by
// engine/ReceiptCheck.h. No id or class of one site's making takes part.

// --- Delivery entry pages (genbiki, genwatashi) -------------------------------------
inline constexpr Element kMaxButton{"maxButton", By::XPath, R"(//*[@id="maxButton"])"};
inline constexpr Element kGenbikiConfirm{
    "confirmButton", By::XPath,
    R"(//*[@id="printzone"]/form/div/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[3]/table/tbody/tr/td/input)"};
inline constexpr Element kGenwatashiConfirm{
    "confirmButton", By::XPath,
    R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/form/div[3]/table/tbody/tr[4]/td/div/div[4]/table/tbody/tr/td/table/tbody/tr/td/div/input)"};

// --- The pages, each with the elements the flows use on it --------------------------
namespace page_elements {
inline constexpr const Element* kLogin[] = {&kBranchField, &kAccountField, &kPasswordField,
                                            &kLoginSubmitClass};
inline constexpr const Element* kHeader[] = {&kSearchInput, &kSearchButton, &kOrderMenuLink};
inline constexpr const Element* kSearchResult[] = {&kSearchResultLink};
inline constexpr const Element* kStock[] = {&kInventorySpan, &kGenbikiPositionStep,
                                            &kGenwatashiPositionStep};
inline constexpr const Element* kOrderMenu[] = {&kNewSellLink, &kNewBuyLink};
inline constexpr const Element* kSellEntry[] = {
    &kSellStockCode,  &kSellGeneralMargin, &kQuantityField,
    &kMarketOrder,    &kConditionAtOpen,   &kConditionAtClose,
    &kValidityPeriod, &kGeneralAccount,    &kConfirmOrderButton};
inline constexpr const Element* kBuyEntry[] = {
    &kBuyStockCodeField, &kBuyRepaymentTerm, &kQuantityField,
    &kMarketOrder,       &kConditionAtOpen,  &kConditionAtClose,
    &kValidityPeriod,    &kGeneralAccount,   &kConfirmOrderButton};
inline constexpr const Element* kOrderConfirmation[] = {&kTradingPasswordField, &kOrderSubmit};
inline constexpr const Element* kGenbikiEntry[] = {&kMaxButton, &kGenbikiConfirm};
inline constexpr const Element* kGenwatashiEntry[] = {&kMaxButton, &kGenwatashiConfirm};
inline constexpr const Element* kDeliveryConfirmation[] = {&kTradingPasswordField,
                                                           &kDeliverySubmit};
inline constexpr const Element* kReceipt[] = {&kSearchInput, &kOrderMenuLink};
}  // namespace page_elements

inline constexpr Page kLoginPage{"LoginPage", page_elements::kLogin};
inline constexpr Page kHeader{"Header", page_elements::kHeader};
inline constexpr Page kSearchResultPage{"SearchResultPage", page_elements::kSearchResult};
inline constexpr Page kStockPage{"StockPage", page_elements::kStock};
inline constexpr Page kOrderMenuPage{"OrderMenuPage", page_elements::kOrderMenu};
inline constexpr Page kSellEntryPage{"SellEntryPage", page_elements::kSellEntry};
inline constexpr Page kBuyEntryPage{"BuyEntryPage", page_elements::kBuyEntry};
inline constexpr Page kOrderConfirmationPage{"OrderConfirmationPage",
                                             page_elements::kOrderConfirmation};
inline constexpr Page kGenbikiEntryPage{"GenbikiEntryPage", page_elements::kGenbikiEntry};
inline constexpr Page kGenwatashiEntryPage{"GenwatashiEntryPage", page_elements::kGenwatashiEntry};
inline constexpr Page kDeliveryConfirmationPage{"DeliveryConfirmationPage",
                                                page_elements::kDeliveryConfirmation};
inline constexpr Page kReceiptPage{"ReceiptPage", page_elements::kReceipt};

// Every page the flows walk.
inline constexpr const Page* kPages[] = {&kLoginPage,
                                         &kHeader,
                                         &kSearchResultPage,
                                         &kStockPage,
                                         &kOrderMenuPage,
                                         &kSellEntryPage,
                                         &kBuyEntryPage,
                                         &kOrderConfirmationPage,
                                         &kGenbikiEntryPage,
                                         &kGenwatashiEntryPage,
                                         &kDeliveryConfirmationPage,
                                         &kReceiptPage};

}  // namespace tavelune::locators
