#pragma once
// The output pane: a read-only, scrolling text that shows every log line.
#include <QPlainTextEdit>

namespace tavelune::gui {

// While a pane exists, the log sink hands it every line; lines written on any
// thread are queued to the pane's thread and appended in the order written.
// The newest pane is the one shown; destroying it detaches it from the sink
// before anything of the widget goes, so later lines reach stderr only.
class OutputPane final : public QPlainTextEdit {
 public:
  OutputPane();
  ~OutputPane() override;

  // The height the pane asks for; the window may give it less (see ScreenFit).
  void SetPreferredHeight(int height) { preferredHeight_ = height; }
  QSize sizeHint() const override { return {minimumWidth(), preferredHeight_}; }

 private:
  int preferredHeight_ = 0;
};

}  // namespace tavelune::gui
