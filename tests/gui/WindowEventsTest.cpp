// What pressing the buttons does: the busy refusal, the start line and the
// checks, the handing over of an accepted order, and the log lines of both
// threads in the pane.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "GuiTestSupport.h"
#include "engine/SmbcApi.h"
#include "engine/session/Log.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

// The window's control keys, by name.
using namespace tavelune::gui;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct ButtonLines {
  const char* key;
  const char* start;
  const char* busy;
};

const ButtonLines kButtons[] = {
    {KEY_EXE, "クロス注文処理を開始します", "NG:処理実行中なのでクロス注文処理は実施できません"},
    {KEY_EXE_GENBIKI, "現引注文処理を開始します",
     "NG:処理実行中なので現引注文処理は実施できません"},
    {KEY_EXE_GENWATASHI, "現渡注文処理を開始します",
     "NG:処理実行中なので現渡注文処理は実施できません"},
};

void AddButtonRows() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("startLine");
  QTest::addColumn<QString>("busyLine");
  for (const ButtonLines& button : kButtons)
    QTest::newRow(button.key) << button.key << U(button.start) << U(button.busy);
}

// Long enough for a job thread that was started by mistake to have written its first line.
constexpr int kQuietMs = 300;

}  // namespace

class WindowEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    guitest::DropOffscreenNoise();
    // No account file here: a job that starts ends after its first line and never reaches Chrome.
    QVERIFY(workDir_.isValid());
    QVERIFY(QDir::setCurrent(workDir_.path()));
  }
  void init() {
    Smbc_SetExeFlag(false);
    window_ = GUILayoutSetting();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    QVERIFY(guitest::WaitForJobEnd());
    window_.reset();
  }

  // Refused before anything else: not even the checks run, though the code is empty.
  void busyPressWritesOnlyTheBusyLine_data() { AddButtonRows(); }
  void busyPressWritesOnlyTheBusyLine() {
    QFETCH(QString, key);
    QFETCH(QString, busyLine);
    Smbc_SetExeFlag(true);
    guitest::Press(*window_, qPrintable(key));
    QTRY_COMPARE(guitest::PaneLines(*window_), QStringList{busyLine});
    QTest::qWait(kQuietMs);
    QCOMPARE(guitest::PaneLines(*window_), QStringList{busyLine});
    QVERIFY(Smbc_GetExeFlag());
    Smbc_SetExeFlag(false);
  }

  void emptyStockCodeIsRefusedAfterTheStartLine_data() { AddButtonRows(); }
  void emptyStockCodeIsRefusedAfterTheStartLine() {
    QFETCH(QString, key);
    QFETCH(QString, startLine);
    guitest::Press(*window_, qPrintable(key));
    const QStringList expected{startLine, U("NG:証券コードを入力してください")};
    QTRY_COMPARE(guitest::PaneLines(*window_), expected);
    QVERIFY(!Smbc_GetExeFlag());
    QTest::qWait(kQuietMs);
    QCOMPARE(guitest::PaneLines(*window_), expected);
    QVERIFY(!Smbc_GetExeFlag());
  }

  // A delivery order never uses the start time or the drop-downs, yet the same checks apply.
  void deliveryOrdersRunTheSameChecks_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("startLine");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    for (int i = 1; i <= 2; ++i) {
      const ButtonLines& b = kButtons[i];
      const QString kind = i == 1 ? "genbiki" : "genwatashi";
      QTest::addRow("%s: hour 25", qPrintable(kind))
          << b.key << U(b.start) << KEY_STR_HOUR << "25"
          << U("NG:時間の入力値は0~23の間で値を設定してください");
      QTest::addRow("%s: no validity period", qPrintable(kind))
          << b.key << U(b.start) << KEY_PERIOD << "" << U("NG:有効期限を指定してください");
      QTest::addRow("%s: no order price", qPrintable(kind))
          << b.key << U(b.start) << KEY_ORDER << "" << U("NG:注文単価を指定してください");
      QTest::addRow("%s: no account type", qPrintable(kind))
          << b.key << U(b.start) << KEY_KOUZA << "" << U("NG:口座区分を指定してください");
    }
  }
  void deliveryOrdersRunTheSameChecks() {
    QFETCH(QString, key);
    QFETCH(QString, startLine);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    guitest::TypeInto(*window_, KEY_STOCKCODE, "7203");
    guitest::Find<QCheckBox>(*window_, KEY_OPT2)->click();
    guitest::TypeInto(*window_, qPrintable(field), text);
    guitest::Press(*window_, qPrintable(key));
    const QStringList expected{startLine, refusal};
    QTRY_COMPARE(guitest::PaneLines(*window_), expected);
    QTest::qWait(kQuietMs);
    QCOMPARE(guitest::PaneLines(*window_), expected);
    QVERIFY(!Smbc_GetExeFlag());
  }

  void circledDigitIsRefusedAndTheWindowStays() {
    guitest::TypeInto(*window_, KEY_STOCKCODE, "7203");
    guitest::Find<QCheckBox>(*window_, KEY_OPT2)->click();
    guitest::TypeInto(*window_, KEY_STR_MONTH, U("①"));
    guitest::Press(*window_, KEY_EXE);
    QTRY_COMPARE(guitest::PaneLines(*window_),
                 (QStringList{U("クロス注文処理を開始します"),
                              U("NG:月の入力値に数値以外が設定されています")}));
    QVERIFY(window_->isVisible());
    QVERIFY(!Smbc_GetExeFlag());
  }

  // An accepted order runs as a job: here it stops at the missing account file.
  void acceptedOrderStartsItsJob_data() { AddButtonRows(); }
  void acceptedOrderStartsItsJob() {
    QFETCH(QString, key);
    QFETCH(QString, startLine);
    guitest::TypeInto(*window_, KEY_STOCKCODE, "7203");
    guitest::Press(*window_, qPrintable(key));
    // The read's failure and the line that says which failure it was.
    QTRY_COMPARE(guitest::PaneLines(*window_).size(), 3);
    const QStringList lines = guitest::PaneLines(*window_);
    QCOMPARE(lines[0], startLine);
    const QRegularExpression jobLine(
        U("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d, NG:smbc_info.jsonファイルの読み込み失敗$"));
    QVERIFY2(jobLine.match(lines[1]).hasMatch(), qPrintable(lines[1]));
    QVERIFY(guitest::WaitForJobEnd());
  }

  void linesOfBothThreadsArriveWholeAndInOrder() {
    constexpr int kEach = 400;
    std::thread job([] {
      for (int i = 0; i < kEach; ++i)
        tavelune::LogLine("job line " + std::to_string(i) + " ジョブの行");
    });
    for (int i = 0; i < kEach; ++i) tavelune::LogLine("window line " + std::to_string(i));
    job.join();
    QTRY_COMPARE(guitest::PaneLines(*window_).size(), 2 * kEach);
    int nextJob = 0, nextWindow = 0;
    for (const QString& line : guitest::PaneLines(*window_)) {
      if (line == QString("job line %1 ").arg(nextJob) + U("ジョブの行"))
        ++nextJob;
      else if (line == QString("window line %1").arg(nextWindow))
        ++nextWindow;
      else
        QFAIL(qPrintable("out of order or broken: " + line));
    }
    QCOMPARE(nextJob, kEach);
    QCOMPARE(nextWindow, kEach);
  }

  // The pane goes while a thread still writes: the thread goes on undisturbed,
  // and a new window's pane shows only what comes after it.
  void closingTheWindowLeavesAWritingThreadAlone() {
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread job([&] {
      while (!stop) {
        tavelune::LogLine("job line");
        ++written;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    // A busy machine may run the writer seldom: the bounds are generous, and
    // nothing here depends on how fast it writes.
    QTRY_VERIFY_WITH_TIMEOUT(written > 100, 60000);
    window_.reset();
    const int atClose = written;
    QTRY_VERIFY_WITH_TIMEOUT(written > atClose + 100, 60000);
    stop = true;
    job.join();
    window_ = GUILayoutSetting();
    tavelune::LogLine("new window");
    QTRY_COMPARE(guitest::PaneLines(*window_), QStringList{"new window"});
  }

  // The entry point returns once its window has been closed, the job it
  // accepted having ended too.
  void entryPointReturnsAfterTheWindowCloses() {
    window_.reset();
    bool pressed = false, closed = false;
    QTimer::singleShot(0, [&] {
      QMainWindow* window = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(top); main && main->isVisible()) window = main;
      if (!window) return;
      guitest::TypeInto(*window, KEY_STOCKCODE, "7203");
      guitest::Press(*window, KEY_EXE);
      pressed = true;
      QTimer::singleShot(0, window, [window, &closed] {
        window->findChild<QAction*>("::MENU_EXIT::")->trigger();
        closed = true;
      });
    });
    QTimer guard;  // should the window not be found, the test fails instead of hanging
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      for (QWidget* top : QApplication::topLevelWidgets()) top->close();
    });
    guard.start(5000);
    ExeStartGUI();
    QVERIFY(pressed && closed);
    QVERIFY(!Smbc_GetExeFlag());
    for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QMainWindow*>(top));
  }

 private:
  QTemporaryDir workDir_;
  std::unique_ptr<QMainWindow> window_;
};

TAVELUNE_GUI_TEST(WindowEventsTest);

#include "WindowEventsTest.moc"
