// The order window on the screen it is shown on: its frame and every control
// inside the screen's available area, the output pane the part that gives way.
// Run on several screens (see CMakeLists.txt). With TAVELUNE_SCREENSHOT set to
// a file name, the screen is saved there as a PNG once the window is up.
#include <memory>

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "GuiTestSupport.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/JobStatus.h"
#include "engine/session/Log.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

// The window's control keys, by name.
using namespace tavelune::gui;

namespace {

const char* const kControls[] = {
    KEY_STOCKCODE, KEY_STOCKNUM, KEY_PERIOD,    KEY_EXECOND,     KEY_ORDER,          KEY_KOUZA,
    KEY_OPT1,      KEY_OPT2,     KEY_STR_MONTH, KEY_STR_DAY,     KEY_STR_HOUR,       KEY_STR_MIN,
    KEY_STR_SEC,   KEY_LOG,      KEY_EXE,       KEY_EXE_GENBIKI, KEY_EXE_GENWATASHI, KEY_STATUS};

QRect OnScreen(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    guitest::DropOffscreenNoise();
    // A timed order waiting: the status line shows both of its rows.
    tavelune::SetEngineClock(&engineClock_);
    tavelune::SetJobStatus(
        {tavelune::JobPhase::PreLoggedIn, *tavelune::MakeLocalTime(2024, 3, 5, 9, 0, 0)});
    clock_ =
        std::make_unique<guitest::SteppingClock>(*tavelune::MakeLocalTime(2024, 3, 5, 8, 59, 18));
    window_ = GUILayoutSetting(*clock_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    for (const char* line :
         {"クロス注文処理を開始します", "03/05/24 08:40:02, 口座情報を読み込み完了",
          "03/05/24 08:40:02, PCの時計のずれ: 0.012秒遅れ（時刻サーバー: ntp.nict.jp）",
          "03/05/24 08:59:00, 開始時間の1分前になりました", "OK:SMBC日興証券へログイン成功"})
      tavelune::LogLine(line);
    area_ = window_->screen()->availableGeometry();
    qInfo("screen %s, available %s", qPrintable(window_->screen()->name()),
          qPrintable(guitest::Describe(area_)));
  }
  void cleanupTestCase() {
    window_.reset();
    tavelune::SetJobStatus({});
    tavelune::SetEngineClock(nullptr);
  }

  void frameLiesInsideTheAvailableArea() {
    QTRY_VERIFY2(area_.contains(window_->frameGeometry()),
                 qPrintable(guitest::Describe(window_->frameGeometry()) + " in " +
                            guitest::Describe(area_)));
  }

  void everyControlIsInsideTheWindowAndTheScreen() {
    QTRY_VERIFY(area_.contains(window_->frameGeometry()));
    const QRect inside = window_->geometry();
    QVERIFY(area_.contains(OnScreen(*window_->menuBar())));
    for (const char* key : kControls) {
      auto* control = window_->findChild<QWidget*>(QString::fromUtf8(key));
      QVERIFY2(control, key);
      QVERIFY2(control->isVisible(), key);
      const QRect rect = OnScreen(*control);
      QVERIFY2(inside.contains(rect) && area_.contains(rect),
               qPrintable(QString::fromUtf8(key) + " at " + guitest::Describe(rect) + ", window " +
                          guitest::Describe(inside)));
    }
  }

  // The pane gives way first, but keeps a few rows; the rest keeps its size.
  void outputPaneKeepsItsMinimumRows() {
    auto* pane = guitest::Find<QPlainTextEdit>(*window_, KEY_LOG);
    const int line = QFontMetrics(pane->font()).lineSpacing();
    QTRY_VERIFY(area_.contains(window_->frameGeometry()));
    QVERIFY2(pane->viewport()->height() >= PRTTEXT_MIN_HEIGHT_SIZE * line,
             qPrintable(QString::number(pane->viewport()->height())));
    for (const char* key : {KEY_EXE, KEY_STOCKCODE, KEY_OPT2}) {
      auto* control = window_->findChild<QWidget*>(QString::fromUtf8(key));
      QVERIFY2(control->height() >= control->sizeHint().height(), key);
    }
    qInfo("output pane shows %d rows", pane->viewport()->height() / line);
  }

  void statusLineShowsBothRows() {
    auto* status = guitest::Find<QLabel>(*window_, KEY_STATUS);
    QTRY_VERIFY(
        status->text().contains(QString::fromUtf8("事前ログイン済み（開始時間まで 00:00:42）")));
    QVERIFY(status->text().contains(QString::fromUtf8("開始時間 3月5日 09:00:00")));
    QVERIFY(status->height() >= 2 * QFontMetrics(status->font()).lineSpacing());
  }

  // The user may make it smaller (down to the pane's minimum) or larger, within the area.
  void windowCanBeResizedWithinTheArea() {
    QVERIFY(window_->minimumHeight() < window_->maximumHeight());
    QVERIFY(window_->maximumHeight() <= area_.height());
    QVERIFY(window_->maximumWidth() <= area_.width());
    window_->resize(window_->width(), window_->minimumHeight());
    QTRY_COMPARE(window_->height(), window_->minimumHeight());
    QVERIFY(guitest::Find<QPushButton>(*window_, KEY_EXE)->isVisible());
  }

  void screenshot() {
    const QByteArray path = qgetenv("TAVELUNE_SCREENSHOT");
    if (path.isEmpty()) QSKIP("TAVELUNE_SCREENSHOT names no file");
    window_->resize(window_->sizeHint().boundedTo(window_->maximumSize()));
    QTRY_VERIFY(area_.contains(window_->frameGeometry()));
    QTest::qWait(200);  // let the X server draw the resized window before the grab
    QVERIFY(window_->screen()->grabWindow(0).save(QString::fromLocal8Bit(path), "PNG"));
  }

 private:
  guitest::StillClock engineClock_{*tavelune::MakeLocalTime(2024, 3, 5, 8, 59, 18)};
  std::unique_ptr<guitest::SteppingClock> clock_;
  std::unique_ptr<QMainWindow> window_;
  QRect area_;
};

TAVELUNE_GUI_TEST(ScreenFitTest);
#include "ScreenFitTest.moc"
