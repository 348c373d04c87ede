// The self-check entries' elements: the field, the choice's text, the field.
return [document.getElementById('f'), document.getElementById('s'),
        document.getElementById('f')];
