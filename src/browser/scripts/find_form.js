// A form's entries found in one look: for each [using, selector] of
// arguments[0] its first match now (find_now.js), with its state
// (state_of.js) and whether it is clear to click (hit_target.js), or null.
// A choice (arguments[1]) whose state the page does not show is not clear:
// Element Click takes it. The guard (click_guard.js) expects the clicks of
// the entries clear to click up to the first that is not: the first action,
// if it starts with the first entry, clicks those or fewer, in order. With a
// wait in ms (arguments[2]), answers 'loading' for a page that has not loaded
// in it (loaded_within.js).
const queries = arguments[0], choices = arguments[1];
return loadedWithin(arguments[2]).then((complete) => !complete ? 'loading' : (() => {
const found = queries.map(findNow);
return clearToClick(found).then((clear) => {
  const states = found.map((el) => el && stateOf(el));
  const lead = [];
  for (let i = 0; i < found.length; ++i) {
    if (choices[i] && states[i] && states[i][2] === null) clear[i] = false;
    if (!clear[i]) break;
    lead.push(found[i]);
  }
  armGuard(lead);
  return found.map((el, i) => el ? [el, states[i], clear[i]] : null);
});
})());
