// The hit-target rule: an element is clear to click when its box is the same
// over two animation frames and the element (or something inside it) is what
// the page hits at the point the click will go to. That point is the centre
// of the element's first box within the viewport, where the pointer move
// aims. An element out of view is scrolled into view first (aligned to the
// bottom, as Element Click does), and the page's scroll put back afterwards,
// so that the action starts from where the page was and scrolls the same way.
// With `keepScroll` (a lone click) the scroll that shows the element clear is
// kept instead, to the middle of the window if need be, as a user scrolls a
// button out from under a bar fixed at the window's foot. A window the system
// hides gets no animation frames: a timer stands in for them, since the box
// is measured all the same.
// `clearToClick(elements, keepScroll)`: a Promise of one boolean per element
// (null counts as not clear).
const frames = () => new Promise((done) => {
  const timer = setTimeout(done, 100);
  requestAnimationFrame(() => requestAnimationFrame(() => { clearTimeout(timer); done(); }));
});
const boxOf = (el) => {
  const r = el.getBoundingClientRect();
  return [r.left + scrollX, r.top + scrollY, r.width, r.height];
};
const inView = (r) => r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight &&
                      r.right <= innerWidth;
const hitAt = (el) => {
  const r = el.getClientRects()[0];
  if (!r) return false;
  const left = Math.max(0, r.left), right = Math.min(innerWidth, r.right);
  const top = Math.max(0, r.top), bottom = Math.min(innerHeight, r.bottom);
  if (right <= left || bottom <= top) return false;
  const hit = document.elementFromPoint(Math.floor((left + right) / 2),
                                        Math.floor((top + bottom) / 2));
  return !!hit && el.contains(hit);
};
const hitsItself = (el, mayCentre) => {
  if (!el.isConnected) return false;
  if (!inView(el.getBoundingClientRect()))
    el.scrollIntoView({block: 'end', inline: 'nearest'});
  if (hitAt(el) || !mayCentre) return hitAt(el);
  el.scrollIntoView({block: 'center', inline: 'center'});
  return hitAt(el);
};
const clearToClick = async (elements, keepScroll = false) => {
  const before = elements.map((el) => el && boxOf(el));
  await frames();
  const x = scrollX, y = scrollY;
  const clear = elements.map((el, i) => !!el && el.isConnected &&
      boxOf(el).every((v, k) => Math.abs(v - before[i][k]) < 0.5) && hitsItself(el, keepScroll));
  if (!keepScroll) scrollTo(x, y);
  return clear;
};
