// Every element the flows look for on the site is one that the brokerage's
// own pages are known to carry: the locators below are the brokerage's, as
// its pages were read for this tool. An element of our own making (an id the
// practice site invented, say) would hold on the practice site and nowhere
// else; this test refuses it. What a page says in words (a receipt's order
// number and its acceptance) is read from its text, not from an element.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "site/PageModel.h"

namespace {

namespace loc = tavelune::locators;
using site::By;

const std::vector<std::pair<By, std::string>> kBrokeragesOwnLocators = {
    {By::Name, R"(koza1)"},
    {By::Name, R"(koza2)"},
    {By::Name, R"(passwd)"},
    {By::ClassName, R"(hyoji-submit__button__label)"},
    {By::XPath, R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[3]/input)"},
    {By::XPath, R"(/html/body/div[1]/table/tbody/tr/td[2]/form/table/tbody/tr/td[4]/input)"},
    {By::XPath, R"(/html/body/div[2]/table[1]/tbody/tr/td[3]/a/img)"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/table/tbody/tr[2]/td/table/tbody/tr/td/table/tbody/tr[3]/td/div/table/tbody/tr/td[3]/a/img)"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[2]/td[4]/table/tbody/tr[2]/td/span)"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[8]/td[2]/table/tbody/tr[4]/td[2]/a/img)"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[4]/div[4]/table[2]/tbody/tr[6]/td[4]/table/tbody/tr[4]/td[2]/a/img)"},
    {By::LinkText, R"(新規売付)"},
    {By::LinkText, R"(新規買付)"},
    {By::XPath, R"(//*[@id="imeig"]/table/tbody/tr/td[1]/input[2])"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/form/table/tbody/tr/td/div[2]/table[2]/tbody/tr[4]/td/div/div[2]/table/tbody/tr/td[1]/div/table/tbody/tr[6]/td/label[2]/span)"},
    {By::Name, R"(meigCd)"},
    {By::XPath, R"(//*[@id="ihensaikigen"]/label[1]/span)"},
    {By::Name, R"(suryo)"},
    {By::XPath,
     R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[1]/div/table/tbody/tr/td[2]/label/span)"},
    {By::XPath,
     R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[5]/label/span)"},
    {By::XPath,
     R"(//*[@id="itanka"]/table/tbody/tr[2]/td/table/tbody/tr/td[2]/div/div[2]/table/tbody/tr/td[8]/label/span)"},
    {By::XPath, R"(//*[@id="ikikan"]/table[1]/tbody/tr/td[2]/label/span)"},
    {By::XPath, R"(//*[@id="ikozakbn"]/table/tbody/tr/td[2]/label/span)"},
    {By::Name, R"(execUrl)"},
    {By::Name, R"(toriPasswd)"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[5]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[2]/table/tbody/tr[2]/td/div[3]/table/tbody/tr/td/table/tbody/tr[1]/td/form/div[4]/input)"},
    {By::XPath, R"(//*[@id="maxButton"])"},
    {By::XPath,
     R"(//*[@id="printzone"]/form/div/table/tbody/tr/td/div[6]/table/tbody/tr[4]/td/div/div[3]/table/tbody/tr/td/input)"},
    {By::XPath,
     R"(//*[@id="printzone"]/div[2]/table/tbody/tr/td/form/div[3]/table/tbody/tr[4]/td/div/div[4]/table/tbody/tr/td/table/tbody/tr/td/div/input)"},
};

bool IsTheBrokeragesOwn(const loc::Element& element) {
  for (const auto& [by, value] : kBrokeragesOwnLocators)
    if (element.by == by && value == element.value) return true;
  return false;
}

TEST(PageModelOrigin, EveryElementIsOneTheBrokeragesPagesCarry) {
  for (const auto* page : loc::kPages)
    for (const auto* element : page->elements)
      EXPECT_TRUE(IsTheBrokeragesOwn(*element))
          << page->name << "." << element->key << ": " << element->value;
}

TEST(PageModelOrigin, AReceiptIsKnownByTheHeaderOfEveryLoggedInPageAlone) {
  ASSERT_EQ(loc::kReceiptPage.elements.size(), 2u);
  EXPECT_EQ(loc::kReceiptPage.elements[0], &loc::kSearchInput);
  EXPECT_EQ(loc::kReceiptPage.elements[1], &loc::kOrderMenuLink);
}

}  // namespace
