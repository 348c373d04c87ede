// The first match now of a CSS selector or an XPath, as Find Element would
// answer it without the implicit wait: null where there is none, or where the
// selector is one that Find Element refuses (and tells what is wrong with).
// `findNow([using, selector])`.
const findNow = ([using, selector]) => {
  let el = null;
  try {
    if (using === 'xpath')
      el = document.evaluate(selector, document, null,
                             XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
    else if (using === 'css selector')
      el = document.querySelector(selector);
  } catch (e) {
    // Find Element tells what is wrong with the selector.
  }
  return el instanceof Element ? el : null;
};
