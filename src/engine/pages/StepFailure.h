#pragma once
// Why a site step failed, said on standard error beside the window's own
// failure line, so that a failure on the brokerage's own pages can be
// understood from a user's report: the element of the page model the step
// was about, the WebDriver error, the path and title of the page the session
// stood on and the start of its visible text (every value of the account
// file blanked, so nothing typed from it shows). Never an error's own
// message, and never a value of the account file.
#include <exception>
#include <string>

namespace tavelune {

// The line for `failure` (null: a step that failed without an exception, such
// as a submit whose page says nothing of the order). Looks at the current
// session, so it must come before the session is abandoned. Never throws.
std::string StepFailureDetail(std::exception_ptr failure) noexcept;

}  // namespace tavelune
