// The page's side of the web shell (see pagecalls.h): the elements, the
// canvas in device pixels and the browser's frames. Linked into the
// module's script; holds no layout, text or colour of its own.

mergeInto(LibraryManager.library, {
  $VelmoraPage: {
    elements: [],
    // The pending frame request, 0 when none.
    frame: 0,
    context: null,
    // The canvas-sized view of the module's frame buffer, kept while the
    // buffer stays where it is.
    image: null,
    imageSource: null,
    imageAt: 0,
    // The device's scale at the last copy onto the canvas, and whether the
    // browser has restored a lost context since, clearing the canvas.
    copiedAtRatio: 0,
    restored: false,
    css: function (rgb) {
      return '#' + (rgb | 0x1000000).toString(16).slice(1);
    },
    // Device pixels to CSS pixels.
    toCss: function (devicePixels) {
      return devicePixels / window.devicePixelRatio + 'px';
    },
    // The device pixel boundary the browser puts an edge at, from the edge
    // in CSS pixels: the browser lays out in fractions of a device pixel and
    // rounds each edge to the nearest boundary.
    deviceEdge: function (cssPixels) {
      return Math.round(cssPixels * window.devicePixelRatio);
    },
    // Puts a copy of the canvas element, its attributes and place, with no
    // context yet, where the canvas is.
    replaceCanvas: function () {
      var canvas = VelmoraPage.elements[4];
      var fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      VelmoraPage.elements[4] = fresh;
      return fresh;
    },
  },

  velmora_measure_font: function (sample, width, height) {
    var probe = document.createElement('span');
    probe.textContent = UTF8ToString(sample);
    probe.style.whiteSpace = 'nowrap';
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    document.body.appendChild(probe);
    var bounds = probe.getBoundingClientRect();
    probe.remove();
    HEAPF64[width >> 3] = bounds.width / probe.textContent.length;
    HEAPF64[height >> 3] = bounds.height;
  },

  // The page's style sheet multiplies every font size by --fit.
  velmora_scale_fonts: function (factor) {
    document.documentElement.style.setProperty('--fit', String(factor));
  },

  velmora_page_title: function (title) {
    document.title = UTF8ToString(title);
  },

  velmora_page_colours__deps: ['$VelmoraPage'],
  velmora_page_colours: function (backgroundRgb, noteRgb) {
    document.documentElement.style.backgroundColor = VelmoraPage.css(backgroundRgb);
    document.documentElement.style.setProperty('--note-colour', VelmoraPage.css(noteRgb));
  },

  velmora_create__deps: ['$VelmoraPage'],
  velmora_create: function (element, name, depth) {
    var tags = ['label', 'input', 'button', 'button', 'canvas', 'div'];
    var node = document.createElement(tags[element]);
    node.id = UTF8ToString(name);
    node.style.zIndex = String(100 - depth);
    var page = VelmoraPage.elements;
    if (element === 1) {
      node.type = 'text';
      node.autocomplete = 'off';
      node.spellcheck = false;
      node.addEventListener('input', function () { Module['_velmora_step_text_changed'](); });
      if (page[0]) page[0].htmlFor = node.id;
    } else if (element === 2) {
      node.type = 'button';
      node.addEventListener('click', function () { Module['_velmora_go'](); });
    } else if (element === 3) {
      node.type = 'button';
      node.addEventListener('click', function () { Module['_velmora_close'](); });
    } else if (element === 4) {
      node.setAttribute('role', 'img');
      node.width = 0;
      node.height = 0;
    } else if (element === 5) {
      node.setAttribute('role', 'status');
      node.setAttribute('aria-live', 'polite');
    }
    page[element] = node;
    document.body.appendChild(node);
  },

  velmora_set_text__deps: ['$VelmoraPage'],
  velmora_set_text: function (element, text) {
    var node = VelmoraPage.elements[element];
    var value = UTF8ToString(text);
    if (node.localName === 'input') node.value = value;
    else if (node.localName === 'canvas') node.setAttribute('aria-label', value);
    else node.textContent = value;
  },

  velmora_set_font__deps: ['$VelmoraPage'],
  velmora_set_font: function (element, faces, points) {
    var style = VelmoraPage.elements[element].style;
    var quoted = UTF8ToString(faces).split(',').map(function (face) { return '"' + face + '"'; });
    style.fontFamily = quoted.concat('sans-serif').join(', ');
    style.fontSize = 'calc(' + points + 'pt * var(--fit, 1))';
  },

  velmora_place_css__deps: ['$VelmoraPage'],
  velmora_place_css: function (element, x, y, width, height) {
    var style = VelmoraPage.elements[element].style;
    style.left = x + 'px';
    style.top = y + 'px';
    if (width >= 0) style.width = width + 'px';
    if (height >= 0) style.height = height + 'px';
  },

  velmora_focus_and_select__deps: ['$VelmoraPage'],
  velmora_focus_and_select: function (element) {
    var node = VelmoraPage.elements[element];
    node.focus();
    node.select();
  },

  velmora_touch_screen: function () {
    return window.matchMedia('(any-pointer: coarse)').matches;
  },

  // The page's size in device pixels: the edges of its box as the browser
  // puts them on the device's pixel grid, which a fractional ratio can
  // leave apart from its CSS size times the ratio, rounded.
  velmora_client_width__deps: ['$VelmoraPage'],
  velmora_client_width: function () {
    var page = document.documentElement.getBoundingClientRect();
    return VelmoraPage.deviceEdge(page.right) - VelmoraPage.deviceEdge(page.left);
  },

  velmora_client_height__deps: ['$VelmoraPage'],
  velmora_client_height: function () {
    var page = document.documentElement.getBoundingClientRect();
    return VelmoraPage.deviceEdge(page.bottom) - VelmoraPage.deviceEdge(page.top);
  },

  velmora_client_width_css: function () {
    return document.documentElement.clientWidth;
  },

  velmora_bottom_row__deps: ['$VelmoraPage'],
  velmora_bottom_row: function (element) {
    return VelmoraPage.deviceEdge(VelmoraPage.elements[element].getBoundingClientRect().bottom) - 1;
  },

  velmora_place_canvas__deps: ['$VelmoraPage'],
  velmora_place_canvas: function (left, top, width, height) {
    var style = VelmoraPage.elements[4].style;
    style.left = VelmoraPage.toCss(left);
    style.top = VelmoraPage.toCss(top);
    style.width = VelmoraPage.toCss(width);
    style.height = VelmoraPage.toCss(height);
  },

  velmora_canvas_edge__deps: ['$VelmoraPage'],
  velmora_canvas_edge: function (edge) {
    var bounds = VelmoraPage.elements[4].getBoundingClientRect();
    return VelmoraPage.deviceEdge([bounds.left, bounds.top, bounds.right, bounds.bottom][edge]);
  },

  // The browser makes a canvas's pixels at its first drawing; one it cannot
  // make them for loses its context there, keeps it lost until the browser
  // restores it, some time later, and shows a broken picture meanwhile. A
  // copy of the canvas element, with a context of its own, takes the place
  // of such a canvas at once. One left without pixels is sized 0 x 0: the
  // page shows through, as before the first GO.
  velmora_new_canvas_image__deps: ['$VelmoraPage'],
  velmora_new_canvas_image: function (width, height) {
    var page = VelmoraPage;
    var lost = function (context) { return !context || (context.isContextLost && context.isContextLost()); };
    var canvas = page.elements[4];
    page.image = null;
    page.context = null;
    if (lost(canvas.getContext('2d', { alpha: false }))) canvas = page.replaceCanvas();
    try {
      canvas.width = width;
      canvas.height = height;
      var context = canvas.getContext('2d', { alpha: false });
      if (!lost(context)) context.clearRect(0, 0, 1, 1);
      if (!lost(context) && canvas.width === width && canvas.height === height) {
        page.context = context;
        canvas.oncontextrestored = function () { page.restored = true; };
        return true;
      }
    } catch (error) {
      // Some browsers refuse such a canvas outright.
    }
    canvas = page.replaceCanvas();
    canvas.width = 0;
    canvas.height = 0;
    return false;
  },

  velmora_fill_canvas__deps: ['$VelmoraPage'],
  velmora_fill_canvas: function (rgb) {
    var context = VelmoraPage.context;
    context.fillStyle = VelmoraPage.css(rgb);
    context.fillRect(0, 0, context.canvas.width, context.canvas.height);
  },

  velmora_canvas_kept__deps: ['$VelmoraPage'],
  velmora_canvas_kept: function () {
    return !VelmoraPage.restored && VelmoraPage.copiedAtRatio === window.devicePixelRatio;
  },

  // One putImageData for each rectangle: the browser copies and composes
  // only those pixels.
  velmora_put_pixels__deps: ['$VelmoraPage'],
  velmora_put_pixels: function (pixels, width, height, rects, count) {
    var page = VelmoraPage;
    if (!page.image || page.imageSource !== HEAPU8.buffer || page.imageAt !== pixels ||
        page.image.width !== width || page.image.height !== height) {
      page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      page.imageSource = HEAPU8.buffer;
      page.imageAt = pixels;
    }
    for (var at = rects >> 2, end = at + 4 * count; at < end; at += 4) {
      page.context.putImageData(page.image, 0, 0, HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
    }
    page.copiedAtRatio = window.devicePixelRatio;
    page.restored = false;
  },

  velmora_put_packed__deps: ['$VelmoraPage'],
  velmora_put_packed: function (pixels, rects, count) {
    var page = VelmoraPage;
    for (var at = rects >> 2, end = at + 4 * count, from = pixels; at < end; at += 4) {
      var width = HEAP32[at + 2];
      var height = HEAP32[at + 3];
      var bytes = width * height * 4;
      var block = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, from, bytes), width, height);
      page.context.putImageData(block, HEAP32[at], HEAP32[at + 1]);
      from += bytes;
    }
    page.copiedAtRatio = window.devicePixelRatio;
    page.restored = false;
  },

  velmora_release_canvas_image__deps: ['$VelmoraPage'],
  velmora_release_canvas_image: function () {
    var canvas = VelmoraPage.elements[4];
    VelmoraPage.image = null;
    VelmoraPage.imageSource = null;
    VelmoraPage.context = null;
    canvas.width = 0;
    canvas.height = 0;
  },

  velmora_request_frame__deps: ['$VelmoraPage'],
  velmora_request_frame: function () {
    if (VelmoraPage.frame === 0) {
      VelmoraPage.frame = requestAnimationFrame(function () {
        VelmoraPage.frame = 0;
        Module['_velmora_tick']();
      });
    }
  },

  velmora_cancel_frame__deps: ['$VelmoraPage'],
  velmora_cancel_frame: function () {
    if (VelmoraPage.frame !== 0) {
      cancelAnimationFrame(VelmoraPage.frame);
      VelmoraPage.frame = 0;
    }
  },

  // The separators of the browser's language, as velmora_step_text hands
  // back text. Asked for at the first GO: the browser's number formats take
  // longer to load than the page takes to show its controls.
  velmora_number_separator__deps: ['malloc'],
  velmora_number_separator: function (group) {
    var parts = new Intl.NumberFormat(navigator.language).formatToParts(1234567.5);
    var found = parts.find(function (p) { return p.type === (group ? 'group' : 'decimal'); });
    var text = found ? found.value : '';
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    if (copy) stringToUTF8(text, copy, size);
    return copy;
  },

  velmora_step_text__deps: ['$VelmoraPage', 'malloc'],
  velmora_step_text: function () {
    var text = VelmoraPage.elements[1].value;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    if (copy) stringToUTF8(text, copy, size);
    return copy;
  },

  velmora_show_note__deps: ['$VelmoraPage'],
  velmora_show_note: function (text) {
    var note = VelmoraPage.elements[5];
    note.textContent = UTF8ToString(text);
  },

  velmora_hide_note__deps: ['$VelmoraPage'],
  velmora_hide_note: function () {
    VelmoraPage.elements[5].textContent = '';
  },

  velmora_line_width_css__deps: ['$VelmoraPage'],
  velmora_line_width_css: function (element) {
    var node = VelmoraPage.elements[element];
    node.style.width = 'max-content';
    node.style.height = 'auto';
    return Math.ceil(node.getBoundingClientRect().width);
  },

  velmora_height_for_width_css__deps: ['$VelmoraPage'],
  velmora_height_for_width_css: function (element, width) {
    var node = VelmoraPage.elements[element];
    node.style.width = width + 'px';
    node.style.height = 'auto';
    return Math.ceil(node.getBoundingClientRect().height);
  },

  velmora_end_page__deps: ['$VelmoraPage'],
  velmora_end_page: function (text) {
    var ended = document.createElement('p');
    ended.id = 'ended';
    ended.setAttribute('role', 'status');
    ended.tabIndex = -1;
    ended.textContent = UTF8ToString(text);
    VelmoraPage.elements.forEach(function (node) { node.remove(); });
    VelmoraPage.elements = [];
    document.body.appendChild(ended);
    ended.focus();
  },
});
