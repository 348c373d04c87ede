/*
 * Drives an order window as a user would and reads back what it shows. Controls are looked up by
 * their key, which is their object name, and then get simulated mouse, keyboard or input-method
 * events. A message filter, installed separately, sits in front of the handler that was active
 * before it.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "engine/SmbcApi.h"
#include "gui/ControlKeys.h"

using tavelune::gui::KEY_LOG;

namespace guitest {
namespace {

QtMessageHandler gTestLogHandler = nullptr;

// gTestLogHandler must be set before this runs; DropOffscreenNoise sets it while installing this
// filter.
void DropNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support propagateSizeHints"))) return;
  gTestLogHandler(type, context, text);
}

}  // namespace

QString Describe(const QRect& rect) {
  return QStringLiteral("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height());
}

void DropOffscreenNoise() { gTestLogHandler = qInstallMessageHandler(DropNoise); }
QStringList PaneLines(const QMainWindow& window) {
  const QString text = Find<QPlainTextEdit>(window, KEY_LOG)->toPlainText();
  // Splitting an empty text would give one empty line instead of none.
  return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

void Press(const QMainWindow& window, const char* key) {
  QTest::mouseClick(Find<QPushButton>(window, key), Qt::LeftButton);
}

void TypeInto(const QMainWindow& window, const char* key, const QString& text) {
  QLineEdit* edit = Find<QLineEdit>(window, key);
  // A drop-down is not a QLineEdit, so the first lookup finds nothing and typing goes to its inner
  // edit.
  if (!edit) edit = Find<QComboBox>(window, key)->lineEdit();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  // Japanese text comes through the input method, as it does for a user.
  bool latin1 = true;
  // Empty text counts as ASCII: nothing is typed after Delete, which leaves the field empty.
  for (QChar c : text) latin1 = latin1 && c.unicode() < 0x80;
  if (latin1) {
    QTest::keyClicks(edit, text);
  } else {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
  }
}

bool WaitForJobEnd() {
  // qWait keeps handling events while the flag is polled.
  QDeadlineTimer deadline(5000);
  while (Smbc_GetExeFlag() && !deadline.hasExpired()) QTest::qWait(10);
  return !Smbc_GetExeFlag();
}

}  // namespace guitest
