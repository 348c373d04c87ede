// The guard rule: the page may still move between the look at the elements
// (hit_target.js) and the clicks, so listeners see every trusted pointer
// press and release before the page does, and the first one that lands
// outside the element expected stops it and every input event after it, so
// that nothing of the action reaches another element.
// `armGuard(elements)` expects the clicks of one action on those elements in
// order; `guardTripped()` disarms it and answers the index among them of the
// click that was stopped, or -1.
const armGuard = (elements) => {
  if (!window.__taveluneGuardOn) {
    window.__taveluneGuardOn = true;
    const stop = (e) => { e.preventDefault(); e.stopImmediatePropagation(); };
    const watch = (e) => {
      const g = window.__taveluneGuard;
      if (!e.isTrusted || !g || performance.now() > g.until) return;
      if (g.tripped >= 0) return stop(e);
      if (!/^(pointer|mouse)(down|up)$/.test(e.type)) return;
      const want = g.elements[g.at];
      if (want && e.target instanceof Node && want.contains(e.target)) {
        if (e.type === 'mouseup' && ++g.at === g.elements.length) g.until = 0;
        return;
      }
      g.tripped = g.at;
      if (document.activeElement) document.activeElement.blur();
      stop(e);
    };
    for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click',
                        'auxclick', 'dblclick', 'keydown', 'keypress', 'keyup',
                        'beforeinput'])
      window.addEventListener(type, watch, true);
  }
  // Lapses should the action never come, so that no later click is judged by it.
  window.__taveluneGuard = elements.length
      ? {elements, at: 0, tripped: -1, until: performance.now() + 5000} : null;
};
const guardTripped = () => {
  const g = window.__taveluneGuard;
  window.__taveluneGuard = null;
  return g ? g.tripped : -1;
};
