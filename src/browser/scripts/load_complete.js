// Whether the page has loaded (loaded_within.js), waiting up to arguments[0] ms.
return loadedWithin(arguments[0]);
