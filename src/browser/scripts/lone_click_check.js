// Before a click that Element Click sends: whether the element is clear to
// click (hit_target.js), keeping the scroll that shows it clear. No guard.
return clearToClick([arguments[0]], true).then(([clear]) => clear);
