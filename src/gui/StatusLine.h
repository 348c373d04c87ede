#pragma once
// The status line under the buttons: what the job is doing and, for a timed
// order, the start time it waits for. It only shows the engine's own view of
// the job, read once a second; it never asks the browser anything.
#include <QLabel>
#include <QTimer>

namespace tavelune::gui {

class StatusLine final : public QLabel {
 public:
  StatusLine();

  // Reads the engine's view of the job now.
  void Refresh();

 private:
  // Shortly after the next whole second of the engine's clock, so that the
  // countdown moves with the clock and not a fraction behind it.
  void ScheduleNextRefresh();
  QTimer timer_;
  bool saidOneLegOnly_ = false;
};

}  // namespace tavelune::gui
