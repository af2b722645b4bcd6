// Starts the program once its module has loaded: hands it how the page's
// font measures and the separators of the browser's language, then tells it
// each time the page's size changes.
'use strict';

(function () {
  // The average width of the 52 Latin letters and the font's line height,
  // in CSS pixels, as the desktop programs measure their font.
  function measureFont() {
    var probe = document.createElement('span');
    probe.textContent = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
    probe.style.whiteSpace = 'nowrap';
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    document.body.appendChild(probe);
    var bounds = probe.getBoundingClientRect();
    probe.remove();
    return { width: bounds.width / 52, height: bounds.height };
  }

  function separators() {
    var parts = new Intl.NumberFormat(navigator.language).formatToParts(1234567.5);
    function part(type) {
      var found = parts.find(function (p) { return p.type === type; });
      return found ? found.value : '';
    }
    return { decimal: part('decimal'), group: part('group') };
  }

  createVelmora().then(function (module) {
    var font = measureFont();
    var user = separators();
    module.ccall('velmora_load', null, ['number', 'number', 'string', 'string'],
      [font.width, font.height, user.decimal, user.group]);
    window.addEventListener('resize', function () { module._velmora_page_resized(); });
  }, function (error) {
    var problem = document.createElement('p');
    problem.setAttribute('role', 'alert');
    problem.textContent = 'Velmora could not start in this browser: ' + error;
    document.body.appendChild(problem);
  });
})();
