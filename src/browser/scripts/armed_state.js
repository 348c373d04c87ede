// Arms the guard (click_guard.js) for the clicks of one action on the
// elements of arguments[0], and answers their state (state_of.js).
armGuard(arguments[0]);
return arguments[0].map(stateOf);
