#pragma once
// The window's look: the DarkAmber colours and the Meiryo font.
#include <QColor>
#include <QFont>

namespace tavelune::gui {

inline const QColor kThemeBackground{0x2C, 0x28, 0x25};
inline const QColor kThemeText{0xFD, 0xCB, 0x52};
inline const QColor kThemeInput{0x70, 0x5E, 0x52};
inline const QColor kThemeButtonText{0x00, 0x00, 0x00};

// Meiryo at `pointSize`, falling back to an installed Japanese font.
QFont WindowFont(int pointSize);

}  // namespace tavelune::gui
