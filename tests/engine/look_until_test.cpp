// The engine's one wait for a condition, on the test clock: it answers as
// soon as the look does, and gives up before its deadline would be passed.
#include <gtest/gtest.h>

#include <optional>

#include "engine/time/LookUntil.h"
#include "support/FakeClock.h"

namespace {

using namespace std::chrono_literals;
using testing_support::At;
using testing_support::FakeClock;

struct LookCase {
  const char* name;
  int answersAtLook;  // 0: never
  std::chrono::microseconds bound;
  std::optional<int> expected;
  int looks;
  std::chrono::microseconds waited;
};

const LookCase kCases[] = {
    {"AtOnce", 1, 1s, 7, 1, 0us},
    {"AtTheThirdLook", 3, 1s, 7, 3, 200ms},
    {"Never", 0, 1s, std::nullopt, 11, 1s},
    // A look whose pause would end past the deadline is not waited for.
    {"NeverWithinAnUnevenBound", 0, 950ms, std::nullopt, 10, 900ms},
    {"OnTheLastLookThatFits", 11, 1s, 7, 11, 1s},
    {"OneLookTooLate", 12, 1s, std::nullopt, 11, 1s},
};

class LookUntilTable : public ::testing::TestWithParam<LookCase> {
 protected:
  void SetUp() override { tavelune::SetEngineClock(&clock_); }
  void TearDown() override { tavelune::SetEngineClock(nullptr); }
  FakeClock clock_{At(2024, 3, 5, 10, 0, 0)};
};

TEST_P(LookUntilTable, AnswersOnceTheLookDoesOrGivesUpAtTheDeadline) {
  const LookCase& c = GetParam();
  const auto start = clock_.Now();
  int looks = 0;
  const auto answer = tavelune::LookUntil(start + c.bound, 100ms, [&]() -> std::optional<int> {
    ++looks;
    if (looks == c.answersAtLook) return 7;
    return std::nullopt;
  });
  EXPECT_EQ(answer, c.expected);
  EXPECT_EQ(looks, c.looks);
  EXPECT_EQ(clock_.Now() - start, c.waited);
}

INSTANTIATE_TEST_SUITE_P(, LookUntilTable, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
