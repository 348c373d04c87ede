// Whether the page holds a match now for each [using, selector] of
// arguments[0]; null wherever Find Elements may answer otherwise: a link
// text, a selector it would refuse, an XPath that also selects what is not an
// element.
const presentNow = ([using, selector]) => {
  try {
    if (using === 'css selector') return document.querySelector(selector) !== null;
    if (using !== 'xpath') return null;
    const nodes = document.evaluate(selector, document, null,
                                    XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    for (let i = 0; i < nodes.snapshotLength; ++i)
      if (!(nodes.snapshotItem(i) instanceof Element)) return null;
    return nodes.snapshotLength > 0;
  } catch (e) {
    return null;
  }
};
return arguments[0].map(presentNow);
