#pragma once
// A step group: a run of site steps under one failure handler.
#include <string>

#include "engine/SmbcApi.h"
#include "engine/pages/StepFailure.h"
#include "engine/session/Log.h"

namespace tavelune {

// What every failure handler of a site step group does first: the session is
// gone, so the next flow must log in again.
void AbandonSession() noexcept;

// Runs one group of site steps under one failure handler: a failed step skips
// the rest, abandons the session and writes `failureLine`, followed on
// standard error by why (StepFailure.h). Returns whether all ran.
template <typename Steps>
bool RunSiteSteps(Steps&& steps, const char* failureLine) {
  try {
    steps();
    return true;
  } catch (...) {
    const std::string detail = StepFailureDetail(std::current_exception());
    AbandonSession();
    Smbc_WriteLog(failureLine);
    DiagnosticLine(detail);
    return false;
  }
}

}  // namespace tavelune
