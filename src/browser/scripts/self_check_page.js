// The self-check page's record of every event an action makes, with where
// the focus is when a key goes: the paced action must have reached the page
// in order, each key in the field that had the focus.
const log = document.getElementById('log');
for (const type of ['mousedown', 'mouseup', 'click', 'keydown', 'keyup'])
  document.addEventListener(type, (e) => {
    log.textContent += type + ':' + e.target.id + (e.key ? ':' + e.key + '@' +
        document.activeElement.id : '') + ' ';
  }, true);
