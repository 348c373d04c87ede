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

// At most this many loads again of a page that answered an error, within
// kErrorRepeatWindow of the first, one line each.
inline constexpr int kErrorRepeats = 3;
inline constexpr std::chrono::milliseconds kErrorRepeatWindow{5000};

// Runs `step`, which may be repeated (it places nothing and its page answers
// a GET), and recognises its page: an error answer is asked for again; the
// login form throws SessionEndedBySite; an error that stays throws.
void RunPageStep(const std::function<void()>& step, const locators::Element& expected);

// The same for a step whose page a POST answered (the entry form's post to
// its confirmation): recognised, never loaded again.
void RunPostStep(const std::function<void()>& step, const locators::Element& expected);

// Runs `steps` (from a page with the header, e.g. a lookup or a leg up to its
// confirmation); when the site ended the session, logs in again at once and
// runs them from the top, at most kSessionRenewals times in a job, one line
// each. A login that fails ends it (its own line is written).
inline constexpr int kSessionRenewals = 2;
void WithSessionRenewal(const std::function<void()>& steps);

// Every job starts with its renewals unused.
void ResetSessionRenewals();

}  // namespace tavelune
