#pragma once
// Test-only: a practice site on a free port with a client logged in to its
// default account, and the forms that the order pages post.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "PracticeClient.h"
#include "practice/Orders.h"
#include "practice/PracticeSite.h"
#include "site/PageModel.h"

namespace practice_test {

namespace loc = tavelune::locators;
namespace field = practice::field;

// How the practice markup spells an element of the page model.
inline std::string NameAttribute(const loc::Element& element) {
  return std::string("name=\"") + (element.by == site::By::Name ? element.value : element.key) +
         "\"";
}
inline std::string IdAttribute(const loc::Element& element) {
  return std::string("id=\"") + element.key + "\"";
}
inline std::string ClassAttribute(const loc::Element& element) {
  return std::string("class=\"") + element.value + "\"";
}

// Markers of the pages in their HTML.
inline const std::string kLoginForm = NameAttribute(loc::kBranchField);
inline const std::string kPasswordField = NameAttribute(loc::kTradingPasswordField);
inline const std::string kSubmitButton = IdAttribute(loc::kOrderSubmit);

inline constexpr const char* kOrderNumber = "id=\"orderNo\"";
inline constexpr const char* kBusyPage = "ただいまアクセスが集中しています";

// A complete sell: general margin, at the open, general account.
inline httplib::Params SellForm() {
  return {{field::kStock, "1001"},
          {field::kQuantity, "100"},
          {"sasinari", "open"},
          {"kikan", "today"},
          {"kozaKbn", "general"},
          {"shinyoKbn", "general"},
          {field::kTradingPassword, kTradingPassword}};
}

// A complete buy: six-month standard margin, at market, default account.
inline httplib::Params BuyForm() {
  return {{field::kStock, "1001"},
          {field::kQuantity, "100"},
          {"sasinari", "market"},
          {"kikan", "today"},
          {"kozaKbn", "default"},
          {"hensaiKigen", "6months"},
          {field::kTradingPassword, kTradingPassword}};
}

inline httplib::Params DeliveryForm(const std::string& quantity) {
  return {{field::kQuantity, quantity}, {field::kTradingPassword, kTradingPassword}};
}

inline httplib::Params With(httplib::Params form, const std::string& key,
                            const std::string& value) {
  form.erase(key);
  form.emplace(key, value);
  return form;
}

inline httplib::Params Without(httplib::Params form, const std::string& key) {
  form.erase(key);
  return form;
}

class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site.Start();
    client = std::make_unique<PracticeClient>(site.Port());
    const auto login = client->Login();
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 303);
  }

  long long Inventory(const std::string& code) const {
    const nlohmann::json state = site.State();
    for (const auto& stock : state.at("stocks"))
      if (stock.at("code") == code) return stock.at("inventory").get<long long>();
    ADD_FAILURE() << "no stock " << code;
    return -1;
  }

  practice::Site site;
  std::unique_ptr<PracticeClient> client;
};

}  // namespace practice_test
