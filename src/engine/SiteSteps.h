#pragma once
// A step group: a run of site steps under one failure handler.
#include "engine/SmbcApi.h"

namespace tavelune {

// What every failure handler of a site step group does first: the session is
// gone, so the next flow must log in again.
void AbandonSession() noexcept;

// Runs one group of site steps under one failure handler: a failed step skips
// the rest, abandons the session and writes `failureLine`. Returns whether all ran.
template <typename Steps>
bool RunSiteSteps(Steps&& steps, const char* failureLine) {
  try {
    steps();
    return true;
  } catch (...) {
    AbandonSession();
    Smbc_WriteLog(failureLine);
    return false;
  }
}

}  // namespace tavelune
