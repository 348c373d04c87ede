// The mark rule: a document is the one a click was made on while it holds
// the mark put on it before the click, a property of the window object,
// which a new document does not inherit. A button swapped by the page, or a
// form posted a moment after the click, leaves the mark in place until the
// answer has replaced the page.
// `markDocument(mark)` marks the current document; `documentState(mark)`
// answers 'replaced' for a document without the mark, else 'stopped' where
// the click guard (click_guard.js) stopped the click, else 'marked'.
const markDocument = (mark) => { window.__taveluneDocumentMark = mark; };
const documentState = (mark) => window.__taveluneDocumentMark !== mark ? 'replaced'
    : guardTripped() >= 0 ? 'stopped' : 'marked';
