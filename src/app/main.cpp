#include "BuildConfig.h"
#include "gui/GuiApi.h"

#if TAVELUNE_PRACTICE
#include <cstdlib>
#include <memory>

#include "UiDump.h"
#endif

// With arguments: on Windows, Qt's headers rename main to the qMain(int, char**)
// that Qt's WinMain (Qt6::EntryPoint) calls.
int main(int, char**) {
#if TAVELUNE_PRACTICE
  std::unique_ptr<QApplication> dumping;
  if (const char* asked = std::getenv("TAVELUNE_UI_DUMP"); asked && *asked == '1') {
    dumping = tavelune::app::StartUiDump();
  }
#endif
  ExeStartGUI();
  return 0;
}
