#pragma once
// Test names for the rows of parameterized suites. CTest lists a row by this
// name, so it must be the same at every build: never a printed value or an
// address.
#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

// Letters and digits stay; every other character becomes an underscore.
inline std::string RowName(std::string_view description) {
  if (description.empty()) return "empty";
  std::string name;
  for (const char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// A name generator for rows whose description is the member `why`.
struct ByWhy {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return RowName(info.param.why);
  }
};

}  // namespace testing_support
