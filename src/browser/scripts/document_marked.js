// How the current document stands against the mark arguments[0] put on the
// one clicked (document_mark.js).
return documentState(arguments[0]);
