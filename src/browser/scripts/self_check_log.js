// What the self-check page saw (self_check_page.js), what its field holds and
// whether its choice is picked.
return [document.getElementById('log').textContent,
        document.getElementById('f').value, document.getElementById('c').checked];
