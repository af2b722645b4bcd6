// Starts the program once its module has loaded, then tells it each time
// the page's size changes.
// Served over HTTP(S), the page also keeps its files for offline visits and
// offers to be installed (sw.js, manifest.webmanifest).
'use strict';

(function () {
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

  // The marks time the start (see bench/web_bench.mjs).
  performance.mark('velmora-script');
  createVelmora().then(function (module) {
    performance.mark('velmora-module');
    module._velmora_load();
    performance.mark('velmora-controls');
    window.addEventListener('resize', function () { module._velmora_page_resized(); });
    offerOffline();
    // The number formats the first GO reads the step with, loaded while the
    // user reads the page.
    (window.requestIdleCallback || setTimeout)(function () { new Intl.NumberFormat(navigator.language); });
  }, function (error) {
    var problem = document.createElement('p');
    problem.setAttribute('role', 'alert');
    problem.textContent = 'Velmora could not start in this browser: ' + error;
    document.body.appendChild(problem);
  });
})();
