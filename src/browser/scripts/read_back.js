// After an action: the state of each element of arguments[0] (state_of.js)
// and which click, if any, the guard stopped (click_guard.js).
return [arguments[0].map(stateOf), guardTripped()];
