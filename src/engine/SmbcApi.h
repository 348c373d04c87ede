#pragma once
// The job engine and the site automation: engine flags, jobs, account file,
// service hours, start modes and the page flows on the brokerage's site.
#include <string>

#include "engine/Param.h"

inline constexpr bool RET_OK = true;
inline constexpr bool RET_NG = false;

// --- Engine flags ------------------------------------------------------------
void Smbc_SetExeFlag(bool val);
bool Smbc_GetExeFlag();
void Smbc_SetLoginFlag(bool val);
bool Smbc_GetLoginFlag();
void Smbc_SetExceptFlag(bool val);
bool Smbc_GetExceptFlag();

// --- Job starters (return at once; the job runs on its own thread) ------------
void Smbc_Main(const Param& param);
void Smbc_GenbikiMain(const Param& param);
void Smbc_GenwatashiMain(const Param& param);

// --- Job bodies ------------------------------------------------------------------
void Smbc_ExeJob(const Param& param);
void Smbc_ExeGenbikiJob(const Param& param);
void Smbc_ExeGenwatashiJob(const Param& param);

// Blocks until the current job thread, if any, has ended; then closes the
// browser session. Called once the window has gone, before the process ends.
void Smbc_Shutdown();

// Compares the installed Chrome's version with ChromeDriver's without starting
// a session and, when ChromeDriver is missing or made for another Chrome,
// writes one plain "NG:" line with both versions and what to do. Takes a
// moment (it runs both programs); the window calls it off its main thread.
void Smbc_ChkDriverVersion();

// --- Log ---------------------------------------------------------------------------
// One timestamped line: "MM/DD/YY HH:MM:SS, " + message.
void Smbc_WriteLog(const std::string& message);
// Every line of the last job, with the details that only standard error
// shows (why a step failed, what page it met), for the user to copy.
std::string Smbc_GetLastJobDetails();

// --- Account file ("smbc_info.json" in the working directory) ------------------
bool Smbc_ReadFiles(const Param& param);

// --- Service hours ---------------------------------------------------------------
bool Smbc_ChkHoliday();    // RET_NG inside the nightly stop
bool Smbc_ChkInterrupt();  // RET_NG inside a weekday pause on a working day

// --- Start modes -----------------------------------------------------------------
void Smbc_ExeJob_Normal(const Param& param);
void Smbc_ExeJob_OnlyTime(const Param& param);

// --- Page flows --------------------------------------------------------------------
bool Smbc_Login(const Param& param);
void Smbc_GetStockNum(const Param& param);
void Smbc_ExeStockSell(const Param& param, const std::string& stockCode,
                       const std::string& stockNum);
void Smbc_ExeStockBuy(const Param& param, const std::string& stockCode,
                      const std::string& stockNum);
void Smbc_ExeGenbiki(const Param& param);
void Smbc_ExeGenwatashi(const Param& param);
