// The status line under the buttons: it shows the engine's view of the job
// and follows it as it changes.
#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "engine/session/EngineHooks.h"
#include "engine/session/JobStatus.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"

// The window's control keys, by name.
using namespace tavelune::gui;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Fixed start for the sums below: 08:40:00 plus 20 min 5 s gives a start time of 09:00:05.
const tavelune::LocalTime kNow = *tavelune::MakeLocalTime(2024, 3, 5, 8, 40, 0);

}  // namespace

class StatusLineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { guitest::DropOffscreenNoise(); }
  // Qt Test runs this before each test function, so each one begins with an empty job status and a
  // new window.
  void init() {
    tavelune::SetEngineClock(&clock_);
    tavelune::SetJobStatus({});
    window_ = GUILayoutSetting(clock_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    status_ = guitest::Find<QLabel>(*window_, KEY_STATUS);
    QVERIFY(status_);
  }
  void cleanup() {
    // The window goes before the clock it was built with is unhooked; status_ points into that
    // window and dangles until the next init() sets it again.
    window_.reset();
    tavelune::SetJobStatus({});
    tavelune::SetEngineClock(nullptr);
  }

  void idleAtFirst() { QCOMPARE(status_->text(), U("待機中")); }

  void underTheButtonsAtTheirLeft() {
    auto* first = guitest::Find<QPushButton>(*window_, KEY_EXE);
    for (const char* key : {KEY_EXE, KEY_EXE_GENBIKI, KEY_EXE_GENWATASHI}) {
      auto* button = guitest::Find<QPushButton>(*window_, key);
      // Both points are mapped to window coordinates, so the widgets compare even under different
      // parents; height() - 1 is the button's last pixel row, which the line must start below.
      QVERIFY(status_->mapTo(window_.get(), QPoint(0, 0)).y() >
              button->mapTo(window_.get(), QPoint(0, button->height() - 1)).y());
    }
    QCOMPARE(status_->mapTo(window_.get(), QPoint(0, 0)).x(),
             first->mapTo(window_.get(), QPoint(0, 0)).x());
  }

  // Each state as the engine sets it, within the second that the line waits.
  void followsTheEngine() {
    const auto start = kNow + std::chrono::minutes(20) + std::chrono::seconds(5);
    // The clock stands still, so the countdown stays at 00:20:05 however long QTRY_COMPARE has to
    // poll.
    tavelune::SetJobStatus({tavelune::JobPhase::Waiting, start});
    QTRY_COMPARE(status_->text(), U("開始時間まで 00:20:05\n開始時間 3月5日 09:00:05"));
    // Only the phase changes here: the start time set above must stay in the second row.
    tavelune::SetJobPhase(tavelune::JobPhase::PreLoggedIn);
    QTRY_COMPARE(status_->text(),
                 U("事前ログイン済み（開始時間まで 00:20:05）\n開始時間 3月5日 09:00:05"));
    tavelune::SetJobPhase(tavelune::JobPhase::Ordering);
    QTRY_COMPARE(status_->text(), U("注文中\n開始時間 3月5日 09:00:05"));
    tavelune::SetJobPhase(tavelune::JobPhase::Ended);
    QTRY_COMPARE(status_->text(), U("終了\n開始時間 3月5日 09:00:05"));
    // Replaces the whole status; with no start time the second row disappears.
    tavelune::SetJobStatus({tavelune::JobPhase::Ordering, std::nullopt});
    QTRY_COMPARE(status_->text(), U("注文中"));
  }

  // Two rows always, so the window keeps its height whatever the line shows.
  void keepsItsHeight() {
    // Measured while the idle text fills one row, so room for the second must already be reserved.
    const int height = status_->height();
    QVERIFY(height >= 2 * QFontMetrics(status_->font()).lineSpacing());
    tavelune::SetJobStatus({tavelune::JobPhase::Waiting, kNow + std::chrono::hours(3)});
    // Wait for the two-row text first, or the height could be compared while the idle text still
    // shows.
    QTRY_VERIFY(status_->text().contains(QLatin1Char('\n')));
    QCOMPARE(status_->height(), height);
    QCOMPARE(status_->font().pointSize(), FONT_SIZE);
  }

 private:
  guitest::StillClock clock_{kNow};
  std::unique_ptr<QMainWindow> window_;
  QLabel* status_ = nullptr;
};

TAVELUNE_GUI_TEST(StatusLineTest);
#include "StatusLineTest.moc"
