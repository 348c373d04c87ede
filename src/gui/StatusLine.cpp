#include "gui/StatusLine.h"

#include <chrono>

#include <QApplication>
#include <QFontMetrics>

#include "engine/session/EngineHooks.h"
#include "engine/session/JobStatus.h"
#include "gui/ControlKeys.h"
#include "gui/GuiApi.h"
#include "gui/Theme.h"

namespace tavelune::gui {
namespace {

// After the second has turned, so that a reading lands on the new second.
constexpr int kPastTheSecondMs = 20;

}  // namespace

StatusLine::StatusLine() {
  setObjectName(QString::fromUtf8(KEY_STATUS));
  setFont(WindowFont(FONT_SIZE));
  setTextFormat(Qt::PlainText);
  // A long line must not widen the window; the height stays the same whatever it shows.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setFixedHeight(QFontMetrics(font()).lineSpacing() * STATUS_HEIGHT_SIZE + 2 * margin());
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    Refresh();
    ScheduleNextRefresh();
  });
  Refresh();
  ScheduleNextRefresh();
}

void StatusLine::Refresh() {
  const JobStatus status = CurrentJobStatus();
  const LocalTime now = EngineClock().Now();
  QString text = QString::fromStdString(JobStatusText(status, now));
  const std::string start = JobStartTimeText(status);
  if (!start.empty()) text += QLatin1Char('\n') + QString::fromStdString(start);
  if (text != this->text()) setText(text);
  // A lone leg is a loss in the making: the taskbar asks for the user's eye
  // (Windows flashes the button) once, when it comes.
  const bool oneLegOnly = status.phase == JobPhase::OneLegOnly;
  if (oneLegOnly && !saidOneLegOnly_) QApplication::alert(window());
  saidOneLegOnly_ = oneLegOnly;
}

void StatusLine::ScheduleNextRefresh() {
  using namespace std::chrono;
  const auto now = EngineClock().Now().time_since_epoch();
  const auto intoSecond = duration_cast<milliseconds>(now - floor<seconds>(now));
  timer_.start(static_cast<int>(1000 - intoSecond.count()) + kPastTheSecondMs);
}

}  // namespace tavelune::gui
