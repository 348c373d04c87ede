// Element Click scrolls only an element out of view, and then to the
// window's foot, where a fixed bar may lie over it: the element goes to the
// middle of the window first.
arguments[0].scrollIntoView({block: 'center', inline: 'center'});
