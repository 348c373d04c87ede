#pragma once
// The order window's drop-down choices that change an order, each with what
// it selects. The window lists these labels and the engine decides by them,
// so a label the window offers is always one the engine knows. The boxes are
// editable and the engine compares the text exactly: a typed text that is none
// of the labels (another spelling, a trailing blank) adds no condition and
// keeps the site's preselected account.
#include <array>
#include <cstddef>

namespace tavelune {

template <typename Selects>
struct Choice {
  const char* label;
  Selects selects;
};

// 執行条件: the price kind the order goes with besides at market.
enum class OrderCondition { None, AtOpen, AtClose };

inline constexpr std::array<Choice<OrderCondition>, 3> EXECOND_CHOICES{{
    {"なし", OrderCondition::None},
    {"寄付", OrderCondition::AtOpen},
    {"引け", OrderCondition::AtClose},
}};
inline constexpr const char* EXECOND_DEFAULT = EXECOND_CHOICES[0].label;

// 口座区分: whether the order goes to the general account rather than the
// site's preselected one (特定).
inline constexpr std::array<Choice<bool>, 2> KOUZA_CHOICES{{
    {"一般口座", true},
    {"特定口座", false},
}};
inline constexpr const char* KOUZA_DEFAULT = KOUZA_CHOICES[1].label;

// What `text` selects among `choices`; `otherwise` for any other text.
template <typename Selects, std::size_t N, typename Text>
Selects SelectedBy(const std::array<Choice<Selects>, N>& choices, const Text& text,
                   Selects otherwise) {
  for (const Choice<Selects>& choice : choices)
    if (text == choice.label) return choice.selects;
  return otherwise;
}

}  // namespace tavelune
