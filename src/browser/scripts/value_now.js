// What the first field of the locator arguments[0] holds now (find_now.js),
// or null where there is none.
const el = findNow(arguments[0]);
return el && typeof el.value === 'string' ? el.value : null;
