// The current page's title, from the browser alone.
return document.title;
