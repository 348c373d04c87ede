// The load rule: a document has loaded when its readyState is "complete"
// (every image) and its load handlers have run, which may still change a
// form. readyState turns "complete" in the task that runs the load handlers,
// so a document seen complete has run them; one still loading is looked at
// again after its load event, once every handler of it has run.
// `loadedWithin(wait)`: a Promise of whether the document has loaded,
// waiting up to `wait` ms for it (null: no wait, true).
const loadedWithin = (wait) => wait === null || document.readyState === 'complete'
    ? Promise.resolve(true)
    : new Promise((done) => {
        const timer = setTimeout(() => done(document.readyState === 'complete'), wait);
        addEventListener('load', () => setTimeout(() => {
          clearTimeout(timer);
          done(true);
        }, 0), {once: true});
      });
