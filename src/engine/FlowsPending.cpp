// Placeholder until the page flows land: the order kinds say they are not available.
#include "engine/SmbcApi.h"

void Smbc_ExeJob_Normal(const Param&) { Smbc_WriteLog("NG:クロス注文はまだ利用できません"); }
void Smbc_ExeJob_OnlyTime(const Param&) { Smbc_WriteLog("NG:クロス注文はまだ利用できません"); }
void Smbc_ExeGenbiki(const Param&) { Smbc_WriteLog("NG:現引注文はまだ利用できません"); }
void Smbc_ExeGenwatashi(const Param&) { Smbc_WriteLog("NG:現渡注文はまだ利用できません"); }
