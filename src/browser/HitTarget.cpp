#include "browser/HitTarget.h"

#include "browser/DocumentMark.h"
#include "browser/Error.h"
#include "browser/WebDriverCommands.h"

namespace browser {

// The click point is the centre of the element's first box within the
// viewport, where the pointer move aims. An element out of view is scrolled
// into view first (aligned to the bottom, as Element Click does), and the
// page's scroll put back afterwards, so that the action starts from where the
// page was and scrolls the same way. A lone click keeps instead the scroll
// that shows its element clear, to the middle of the window if need be, as a
// user scrolls a button out from under a bar fixed at the window's foot. A window the system hides
// gets no animation frames: a timer stands in for them, since the box is measured all the same.
const char* const kHitTargetFunctions = R"(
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
  };)";

const char* const kGuardTripped = R"((() => {
    const g = window.__taveluneGuard;
    window.__taveluneGuard = null;
    return g ? g.tripped : -1;
  })())";

// `loadedWithin(wait)`: a Promise of whether the document has loaded
// completely, waiting up to `wait` ms for it (null: no wait, true).
// readyState turns "complete" in the task that runs the load handlers, so a
// document seen complete has run them; one still loading is looked at again
// after its load event, once every handler of it has run.
const char* const kLoadedWithin = R"(
  const loadedWithin = (wait) => wait === null || document.readyState === 'complete'
      ? Promise.resolve(true)
      : new Promise((done) => {
          const timer = setTimeout(() => done(document.readyState === 'complete'), wait);
          addEventListener('load', () => setTimeout(() => {
            clearTimeout(timer);
            done(true);
          }, 0), {once: true});
        });)";

nlohmann::json LoadCompleteScript(std::chrono::milliseconds wait) {
  return {{"script", std::string(kLoadedWithin) + "\n  return loadedWithin(arguments[0]);"},
          {"args", nlohmann::json::array({wait.count()})}};
}

nlohmann::json ClickCheckScript(const std::string& element, const std::string& mark,
                                std::optional<std::chrono::milliseconds> loadWait) {
  // The mark goes first: DocumentMarkScript takes it as the first argument.
  const std::string script = DocumentMarkScript(mark).at("script").get<std::string>() +
                             kHitTargetFunctions + kLoadedWithin + R"(
  const el = arguments[1], loadWait = arguments[2];
  return loadedWithin(loadWait).then((complete) => !complete ? 'loading'
      : clearToClick([el], true).then(([clear]) => {
          armGuard(clear ? [el] : []);
          return clear;
        }));)";
  return {{"script", script},
          {"args", nlohmann::json::array(
                       {mark, nlohmann::json{{kElementReferenceKey, element}},
                        loadWait ? nlohmann::json(loadWait->count()) : nlohmann::json(nullptr)})}};
}

ClickCheck ClickCheckOf(const nlohmann::json& answer) {
  if (answer.is_boolean()) return answer.get<bool>() ? ClickCheck::Clear : ClickCheck::NotClear;
  if (answer == "loading") return ClickCheck::Loading;
  throw Error(ErrorCode::ProtocolError, "Execute Script: the click check has another shape");
}

nlohmann::json LoneClickCheckScript(const std::string& element) {
  const std::string script = std::string(kHitTargetFunctions) + R"(
  return clearToClick([arguments[0]], true).then(([clear]) => clear);)";
  return {{"script", script},
          {"args", nlohmann::json::array({nlohmann::json{{kElementReferenceKey, element}}})}};
}

bool ClearToClick(const nlohmann::json& answer) {
  if (!answer.is_boolean())
    throw Error(ErrorCode::ProtocolError, "Execute Script: the click check is not a boolean");
  return answer.get<bool>();
}

}  // namespace browser
