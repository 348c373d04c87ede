#pragma once
// Page steps that place nothing (a link followed, the search), each with its
// page recognised at once, so that a session the site ended or an error
// answer at the release second is noticed in well under a second, not after
// the implicit wait.
#include <chrono>
#include <functional>
#include <stdexcept>

#include "site/PageModel.h"

namespace tavelune {

// What the page after a step is, from one look.
enum class StepPage {
  Expected,     // it shows the element the next step needs
  LoginForm,    // the site ended the session
  ErrorAnswer,  // the browser's error page, another host, or no site header: error or busy
  SiteFrame,    // a page of the site without the element (yet): the next step waits for it
};

StepPage LookAtStepPage(const locators::Element& expected);

// A page step answered the site's login form: the session was ended there.
struct SessionEndedBySite : std::runtime_error {
  SessionEndedBySite() : std::runtime_error("the site answered its login form") {}
};

// A page step's page stayed an error or busy answer (or the browser's own
// error page) for as long as the repeat budget allowed: nothing was placed.
struct SiteAnsweredAnError : std::runtime_error {
  SiteAnsweredAnError() : std::runtime_error("the site kept answering an error") {}
};

// Runs `step`, which may be repeated (it places nothing and its page answers
// a GET), and recognises its page: an error answer is asked for again after a
// growing pause within the repeat budget (RepeatBudget.h), one line for the
// step; the login form throws SessionEndedBySite; an error that stays throws
// SiteAnsweredAnError.
void RunPageStep(const std::function<void()>& step, const locators::Element& expected);

// The same for a step whose page a POST answered (the entry form's post to
// its confirmation): recognised, never loaded again; an error answer throws
// SiteAnsweredAnError at once, for the caller to start over (RepeatFromStart).
void RunPostStep(const std::function<void()>& step, const locators::Element& expected);

// Runs `steps`, none of which places anything; when the site answers an
// error or busy page on the way, drops the connection or does not answer in
// time, goes back to a page that a GET answers (`backToStart`) after a growing
// pause and runs them again, within the repeat budget, one line for it all.
void RepeatFromStart(const std::function<void()>& steps, const std::function<void()>& backToStart);

// Runs `steps` (from a page with the header, e.g. a lookup or a leg up to its
// confirmation); when the site ended the session, logs in again at once and
// runs them from the top, at most kSessionRenewals times in a job, one line
// each. A login that fails ends it (its own line is written).
inline constexpr int kSessionRenewals = 2;
void WithSessionRenewal(const std::function<void()>& steps);

// Every job starts with its renewals unused.
void ResetSessionRenewals();

}  // namespace tavelune
