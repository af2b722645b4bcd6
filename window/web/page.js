// Starts the program once its module has loaded: hands it the separators of
// the browser's language, then tells it each time the page's size changes.
// Served over HTTP(S), the page also keeps its files for offline visits and
// offers to be installed (sw.js, manifest.webmanifest).
'use strict';

(function () {
  function separators() {
    var parts = new Intl.NumberFormat(navigator.language).formatToParts(1234567.5);
    function part(type) {
      var found = parts.find(function (p) { return p.type === type; });
      return found ? found.value : '';
    }
    return { decimal: part('decimal'), group: part('group') };
  }

  // Not from the disk: a page opened as a file has neither a service worker
  // nor a manifest it may read.
  function offerOffline() {
    if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
    var manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.appendChild(manifest);
    navigator.serviceWorker.register('sw.js').catch(function () {
      // The page works as well without; only offline visits are lost.
    });
  }

  createVelmora().then(function (module) {
    var user = separators();
    module.ccall('velmora_load', null, ['string', 'string'], [user.decimal, user.group]);
    window.addEventListener('resize', function () { module._velmora_page_resized(); });
    offerOffline();
  }, function (error) {
    var problem = document.createElement('p');
    problem.setAttribute('role', 'alert');
    problem.textContent = 'Velmora could not start in this browser: ' + error;
    document.body.appendChild(problem);
  });
})();
