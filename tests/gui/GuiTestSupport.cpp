#include "GuiTestSupport.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "engine/SmbcApi.h"

namespace guitest {
QStringList PaneLines(const QMainWindow& window) {
  const QString text = Find<QPlainTextEdit>(window, "-O_LOG-")->toPlainText();
  return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

void Press(const QMainWindow& window, const char* key) {
  QTest::mouseClick(Find<QPushButton>(window, key), Qt::LeftButton);
}

void TypeInto(const QMainWindow& window, const char* key, const QString& text) {
  QLineEdit* edit = Find<QLineEdit>(window, key);
  if (!edit) edit = Find<QComboBox>(window, key)->lineEdit();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

bool WaitForJobEnd() {
  QDeadlineTimer deadline(5000);
  while (Smbc_GetExeFlag() && !deadline.hasExpired()) QTest::qWait(10);
  return !Smbc_GetExeFlag();
}

}  // namespace guitest
