#pragma once
// Control sizes given in characters, as the width of that many digits "0"
// in the control's own font.
class QComboBox;
class QFont;
class QLineEdit;
class QPlainTextEdit;

namespace tavelune::gui {

int CharsWidth(const QFont& font, int chars);

// Each sets a fixed width whose text area holds `chars` characters; set the
// control's font first.
void FitLineEditToChars(QLineEdit& edit, int chars);
void FitComboBoxToChars(QComboBox& combo, int chars);
void FitTextToChars(QPlainTextEdit& text, int chars, int rows);

}  // namespace tavelune::gui
