// Before a click that may leave the page: marks the document (document_mark.js)
// in the same look, so that whatever the click starts the old document keeps
// the mark; with a wait, answers 'loading' for a page that has not loaded
// (loaded_within.js) in it; else whether the element is clear to click
// (hit_target.js), and if so arms the guard for it (click_guard.js).
// Arguments: the mark, the element, the wait in ms or null.
markDocument(arguments[0]);
const el = arguments[1], loadWait = arguments[2];
return loadedWithin(loadWait).then((complete) => !complete ? 'loading'
    : clearToClick([el], true).then(([clear]) => {
        armGuard(clear ? [el] : []);
        return clear;
      }));
