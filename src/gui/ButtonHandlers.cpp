// The three order buttons: validate, then hand the order to the job engine.
#include "engine/SmbcApi.h"
#include "gui/GuiApi.h"

namespace {

void StartIfValid(const Param& param, void (*starter)(const Param&)) {
  if (CheckGuiErr(param)) return;
  // Set before the job thread exists, so a second press is refused at once.
  Smbc_SetExeFlag(true);
  starter(param);
}

}  // namespace

void ExeBtn_Click(const Param& param) { StartIfValid(param, Smbc_Main); }
void ExeGenbikiBtn_Click(const Param& param) { StartIfValid(param, Smbc_GenbikiMain); }
void ExeGenwatashiBtn_Click(const Param& param) { StartIfValid(param, Smbc_GenwatashiMain); }
