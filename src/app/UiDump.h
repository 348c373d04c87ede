#pragma once
// The rehearsal build's test mode (TAVELUNE_UI_DUMP=1): a test that drives
// the window from outside, under wine, where no accessibility tree is at
// hand, reads what the window shows from stderr (UiDump.cpp says what).
#include <memory>

#include <QApplication>

namespace tavelune::app {

// The application, with the dump running, made before the window is.
std::unique_ptr<QApplication> StartUiDump();

}  // namespace tavelune::app
