// Job starters and job bodies: one job thread at a time, each with its own
// copy of the order parameters.
#include <mutex>
#include <system_error>
#include <thread>

#include "browser/Error.h"
#include "engine/ParamKeys.h"
#include "engine/SmbcApi.h"
#include "engine/pages/PageSteps.h"
#include "engine/session/EngineState.h"
#include "engine/session/JobStatus.h"
#include "engine/session/Log.h"
#include "engine/time/ClockOffset.h"
#include "platform/StayAwake.h"

namespace {

// The process must not end while a job runs, whatever path leads to exit.
struct JobThread {
  std::thread thread;
  ~JobThread() {
    if (thread.joinable()) thread.join();
  }
};

std::mutex gJobMutex;
JobThread gJobThread;

// Shows the job as ended and clears the running flag, however the job body ends.
struct RunningFlagGuard {
  RunningFlagGuard() { tavelune::SetJobStatus({tavelune::JobPhase::Ordering, std::nullopt}); }
  ~RunningFlagGuard() {
    // A lone leg stays said until the next job.
    if (tavelune::CurrentJobStatus().phase != tavelune::JobPhase::OneLegOnly)
      tavelune::SetJobPhase(tavelune::JobPhase::Ended);
    Smbc_SetExeFlag(false);
  }
};

// A failure that no page step handled ends the job with one line. The text of
// an unknown exception is never shown: it might quote what was read or typed.
void RunJobBody(void (*flow)(const Param&), const Param& param) {
  tavelune::StartJobRecord();
  RunningFlagGuard clearRunningFlag;
  try {
    tavelune::ResetSessionRenewals();
    if (Smbc_ReadFiles(param) == RET_OK) flow(param);
  } catch (const browser::Error& error) {
    if (error.code() == browser::ErrorCode::StartFailed ||
        error.code() == browser::ErrorCode::DriverVersionMismatch)
      Smbc_WriteLog(std::string("NG:Chromeを起動できないため処理を中断しました（") + error.what() +
                    "）");
    else
      Smbc_WriteLog("NG:ブラウザ操作に失敗したため処理を中断しました");
  } catch (...) {
    Smbc_WriteLog("NG:予期しないエラーのため処理を中断しました");
  }
}

void CrossOrderFlow(const Param& param) {
  if (!tavelune::ParamChecked(param, tavelune::KEY_OPT2)) {
    Smbc_ExeJob_Normal(param);
    return;
  }
  // The start follows the PC's clock, so the user learns how far off it is;
  // the measurement runs beside the wait and never delays it.
  tavelune::BackgroundClockCheck clockCheck;
  // A PC that sleeps through the start time misses it.
  tavelune::platform::ScopedStayAwake stayAwake;
  Smbc_ExeJob_OnlyTime(param);
}

void StartJobThread(void (*body)(const Param&), const Param& param) {
  std::lock_guard lock(gJobMutex);
  // The earlier job has cleared the running flag as its last step; joining
  // it here only collects the finished thread.
  if (gJobThread.thread.joinable()) gJobThread.thread.join();
  Smbc_SetLoginFlag(false);
  try {
    gJobThread.thread = std::thread(body, param);
  } catch (const std::system_error&) {
    Smbc_WriteLog("NG:処理を開始できませんでした");
    Smbc_SetExeFlag(false);
  }
}

}  // namespace

void Smbc_ExeJob(const Param& param) { RunJobBody(CrossOrderFlow, param); }
void Smbc_ExeGenbikiJob(const Param& param) { RunJobBody(Smbc_ExeGenbiki, param); }
void Smbc_ExeGenwatashiJob(const Param& param) { RunJobBody(Smbc_ExeGenwatashi, param); }

void Smbc_Main(const Param& param) { StartJobThread(Smbc_ExeJob, param); }
void Smbc_GenbikiMain(const Param& param) { StartJobThread(Smbc_ExeGenbikiJob, param); }
void Smbc_GenwatashiMain(const Param& param) { StartJobThread(Smbc_ExeGenwatashiJob, param); }

void Smbc_Shutdown() {
  {
    std::lock_guard lock(gJobMutex);
    if (gJobThread.thread.joinable()) gJobThread.thread.join();
  }
  tavelune::CloseSession();
}
