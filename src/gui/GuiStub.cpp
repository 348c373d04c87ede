/*
 * Gives ExeStartGUI an empty body, so it returns at once.
 */
#include "gui/GuiApi.h"

void ExeStartGUI() {}
