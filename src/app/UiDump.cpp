#include "UiDump.h"

#include <cstdio>
#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

namespace tavelune::app {

namespace {

// The rehearsal build's test mode (TAVELUNE_UI_DUMP=1): a test that drives the
// window from outside, under wine, where no accessibility tree is at hand,
// reads what the window shows from stderr. Whenever it changes, one block: the
// title, then a line per control with its class, key, place on the screen,
// font, the count of its characters that no installed font can draw, and text.
QString Escaped(QString text) { return text.replace(QLatin1Char('\n'), QLatin1String("\\n")); }

QString ControlText(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* frame = qobject_cast<const QGroupBox*>(&widget)) return frame->title();
  if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return combo->currentText();
  if (const auto* pane = qobject_cast<const QPlainTextEdit*>(&widget)) return pane->toPlainText();
  return {};
}

QString ControlLine(const QWidget& widget, const QString& text) {
  int undrawable = 0;
  const QFontMetrics metrics(widget.font());
  for (const char32_t c : text.toUcs4()) {
    if (c > U' ' && !metrics.inFontUcs4(c)) ++undrawable;
  }
  const QPoint at = widget.mapToGlobal(QPoint(0, 0));
  return QStringLiteral("%1\t%2\t%3,%4,%5,%6\t%7\t%8\t%9")
      .arg(QString::fromUtf8(widget.metaObject()->className()), widget.objectName())
      .arg(at.x())
      .arg(at.y())
      .arg(widget.width())
      .arg(widget.height())
      .arg(QFontInfo(widget.font()).family())
      .arg(undrawable)
      .arg(Escaped(text));
}

QString Dump(const QMainWindow& window) {
  QString dump = QStringLiteral("UIDUMP begin\ntitle\t%1\n").arg(window.windowTitle());
  for (const QAction* menu : window.menuBar()->actions()) {
    dump += ControlLine(*window.menuBar(), menu->text()) + QLatin1Char('\n');
  }
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    const QString text = ControlText(*widget);
    if (!text.isEmpty() || !widget->objectName().isEmpty()) {
      dump += ControlLine(*widget, text) + QLatin1Char('\n');
    }
  }
  return dump + QStringLiteral("UIDUMP end\n");
}

}  // namespace

std::unique_ptr<QApplication> StartUiDump() {
  static int argc = 1;
  static char name[] = "tavelune";
  static char* argv[] = {name, nullptr};
  auto application = std::make_unique<QApplication>(argc, argv);
  auto* timer = new QTimer(application.get());
  QObject::connect(timer, &QTimer::timeout, timer, [last = QString()]() mutable {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      const auto* window = qobject_cast<QMainWindow*>(top);
      if (window == nullptr || !window->isVisible()) continue;
      const QString dump = Dump(*window);
      if (dump == last) return;
      last = dump;
      const QByteArray bytes = dump.toUtf8();
      std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
      std::fflush(stderr);
      return;
    }
  });
  timer->start(250);
  return application;
}

}  // namespace tavelune::app
