#include "gui/GuiApi.h"

int main() {
  ExeStartGUI();
  return 0;
}
