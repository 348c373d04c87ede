// The picked rule: a choice is picked as the page shows it: the input it is,
// wraps or names through its label (or the one input it holds) checked, or
// else the radio or check box role it is or lies in marked aria-checked. A
// label styled by script with none of these the script cannot judge: null.
// A field's text is read as the page may have rewritten it when it lost the
// focus: full-width characters as their ASCII forms, without separators. A
// password field's text is never read, only its length.
// `stateOf(el)`: [text or null, length or -1, picked or null, radio group or null].
const pickedOf = (el) => {
  const box = 'input[type=radio],input[type=checkbox]';
  const label = el.closest('label');
  let control = el.matches(box) ? el : label && label.control && label.control.matches(box)
      ? label.control : null;
  if (!control) {
    const inner = el.querySelectorAll(box);
    if (inner.length === 1) control = inner[0];
  }
  if (control) return [control.checked === true, control.type === 'radio' ? control.name : null];
  const role = el.closest('[role=radio],[role=checkbox]');
  if (!role) return [null, null];
  const radios = role.getAttribute('role') === 'radio' && role.closest('[role=radiogroup]');
  return [role.getAttribute('aria-checked') === 'true',
          radios ? 'role ' + [...document.querySelectorAll('[role=radiogroup]')].indexOf(radios)
                 : null];
};
const stateOf = (el) => {
  const hasValue = typeof el.value === 'string';
  return [hasValue && el.type !== 'password'
              ? el.value.normalize('NFKC').replace(/[,\s]/g, '') : null,
          hasValue ? el.value.length : -1, ...pickedOf(el)];
};
