/*
 * Converts widths given in characters to pixels and fixes controls at them. For a line edit or
 * combo box the width of the text area goes to the widget's style, which adds what it draws around
 * the text; the plain text pane adds up its own parts instead. The result is computed once from
 * the font and style in force at the call, so a later change of either needs another call.
 */
#include "gui/Sizing.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>

namespace tavelune::gui {
namespace {

// QLineEdit keeps this many pixels between its frame and the text on each side.
constexpr int kLineEditInnerMargin = 2;

}  // namespace

int CharsWidth(const QFont& font, int chars) {
  return QFontMetrics(font).horizontalAdvance(QString(chars, QLatin1Char('0')));
}

void FitLineEditToChars(QLineEdit& edit, int chars) {
  const QMargins text = edit.textMargins();
  const QMargins contents = edit.contentsMargins();
  // The style adds its frame to this width, so the space between frame and text has to be counted
  // here. With no text or contents margins it is the digits' width plus 4 pixels.
  const int inner = CharsWidth(edit.font(), chars) + 2 * kLineEditInnerMargin + text.left() +
                    text.right() + contents.left() + contents.right();
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  const QSize size = edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                    QSize(inner, edit.sizeHint().height()), &edit);
  // Only the width is used; the size hint's height merely completes the size that the style asks
  // for.
  edit.setFixedWidth(size.width());
}

void FitComboBoxToChars(QComboBox& combo, int chars) {
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  option.frame = combo.hasFrame();
  const QSize size = combo.style()->sizeFromContents(
      QStyle::CT_ComboBox, &option,
      QSize(CharsWidth(combo.font(), chars), combo.sizeHint().height()), &combo);
  combo.setFixedWidth(size.width());
}

int TextHeightForRows(const QPlainTextEdit& text, int rows) {
  const int frame = 2 * text.frameWidth();
  const int margin = 2 * static_cast<int>(text.document()->documentMargin());
  // Frame and document margin count at top and bottom: 3 rows at a line spacing of 20, a frame of
  // 1 and a margin of 4 give 60 + 2 + 8 = 70.
  return QFontMetrics(text.font()).lineSpacing() * rows + frame + margin;
}

void FitTextToChars(QPlainTextEdit& text, int chars, int minRows) {
  const int frame = 2 * text.frameWidth();
  const int margin = 2 * static_cast<int>(text.document()->documentMargin());
  // Room for the vertical scroll bar is reserved whether or not it shows, so its appearance takes
  // no width from the text.
  const int scrollBar = text.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &text);
  // One pixel more for the cursor after the last character.
  text.setFixedWidth(CharsWidth(text.font(), chars) + frame + margin + scrollBar + 1);
  text.setMinimumHeight(TextHeightForRows(text, minRows));
  text.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

}  // namespace tavelune::gui
