// The page's visible text, NFKC-folded here, where the browser knows
// Unicode's tables: full-width digits and letters read as ASCII.
const body = document.body;
return body ? body.innerText.normalize('NFKC') : '';
