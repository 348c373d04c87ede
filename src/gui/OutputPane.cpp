#include "gui/OutputPane.h"

#include <QMetaObject>
#include <QString>

#include "engine/session/Log.h"

namespace tavelune::gui {
namespace {

OutputPane* gShownPane = nullptr;  // touched on the main thread only

}  // namespace

OutputPane::OutputPane() {
  setReadOnly(true);
  gShownPane = this;
  // Runs with the sink's lock held, possibly on the job thread: it only posts.
  tavelune::SetLogListener([this](const std::string& line) {
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(line)] { appendPlainText(text); },
        Qt::QueuedConnection);
  });
}

OutputPane::~OutputPane() {
  if (gShownPane != this) return;
  // Waits for a listener call in flight, so no line is posted to a pane that is going.
  tavelune::SetLogListener({});
  gShownPane = nullptr;
}

}  // namespace tavelune::gui
