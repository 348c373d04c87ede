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
// The pane keeps its width; its height may give way down to `minRows` rows.
void FitTextToChars(QPlainTextEdit& text, int chars, int minRows);
// The height at which `text` shows `rows` rows of its font.
int TextHeightForRows(const QPlainTextEdit& text, int rows);

}  // namespace tavelune::gui
