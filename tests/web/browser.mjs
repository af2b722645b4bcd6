// The web program in Debian's Chromium, headless: a static server for the
// page's folder on 127.0.0.1, the browser, a page that records what the
// program does at each browser frame, and what reaches its screen.

import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import pngjs from 'pngjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves the page's files, and nothing else, from `folder`, with `headers`
// added to each answer.
export function serve(folder, port, headers = {}) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path.join(folder, name === '/' ? 'index.html' : path.basename(name));
    const type = types[path.extname(file)];
    if (!type || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Flags for a browser that reaches no outside host.
const flags = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// `screen`, where given, is a display of that many device pixels per CSS
// pixel, as a laptop set to that scale has, and a window of that size in
// CSS pixels; pages then open with `viewport: null`. (A context's emulated
// deviceScaleFactor lays the page out in CSS pixels and scales the result,
// which no real screen does.) `engine` flags go to the browser's JavaScript
// engine.
export async function launch(screen, engine = []) {
  const args = screen
    ? [...flags, `--force-device-scale-factor=${screen.ratio}`, `--window-size=${screen.width},${screen.height}`]
    : [...flags];
  if (engine.length) args.push(`--js-flags=${engine.join(' ')}`);
  return chromium.launch({ executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium', args });
}

// What the page's view shows, as the browser composes it, in device pixels;
// with `cssPixels`, composed anew at one pixel to a CSS pixel, for a view
// too large to capture whole.
export async function screenshot(page, cssPixels = false) {
  const request = { format: 'png' };
  if (cssPixels) {
    const view = await page.evaluate(() => ({ width: innerWidth, height: innerHeight, ratio: devicePixelRatio }));
    request.clip = { x: 0, y: 0, width: view.width, height: view.height, scale: 1 / view.ratio };
  }
  const session = await page.context().newCDPSession(page);
  const shot = await session.send('Page.captureScreenshot', request);
  await session.detach();
  const png = pngjs.PNG.sync.read(Buffer.from(shot.data, 'base64'));
  return { width: png.width, height: png.height, rgba: png.data };
}

// The first pixel of `shot` from row `top` down that is none of the
// frame's three colours, or null.
export function strayColour(shot, top) {
  const colours = new Set(['255,255,255', '0,0,255', '255,165,0']);
  for (let at = top * shot.width * 4; at < shot.rgba.length; at += 4) {
    const colour = `${shot.rgba[at]},${shot.rgba[at + 1]},${shot.rgba[at + 2]}`;
    if (!colours.has(colour)) {
      const pixel = at / 4;
      return { x: pixel % shot.width, y: Math.floor(pixel / shot.width), colour };
    }
  }
  return null;
}

// 32-bit FNV-1a over the RGBA bytes of `shot` from row `top` down, as
// web_frames hashes a frame.
export function hashRows(shot, top) {
  let hash = 0x811c9dc5;
  for (let at = top * shot.width * 4; at < shot.rgba.length; ++at) hash = Math.imul(hash ^ shot.rgba[at], 16777619);
  return (hash >>> 0).toString(16).padStart(8, '0');
}

// The canvas's pixels as RGBA bytes.
export const canvasPixels = async (page) => Buffer.from(await page.evaluate(() => {
  const bytes = velmoraRecord.pixels(document.getElementById('pictureBox1'));
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(text);
}), 'base64');

// The first row of the screen, from the canvas's top down, that is not the
// canvas's pixels unscaled, clipped by the screen's edges; -1 when none.
export function firstRowNotCanvas(shot, canvas, pixels) {
  const top = Math.round(canvas.top);
  const width = Math.min(shot.width, canvas.width);
  for (let y = 0; y < Math.min(shot.height - top, canvas.height); ++y) {
    const onScreen = shot.rgba.subarray(((top + y) * shot.width) * 4, ((top + y) * shot.width + width) * 4);
    const inCanvas = pixels.subarray(y * canvas.width * 4, (y * canvas.width + width) * 4);
    if (!onScreen.equals(inCanvas)) return y;
  }
  return -1;
}

// Runs in the page before its own scripts: every browser frame's time, and
// each tick's copy onto a canvas (the putImageData calls of one frame
// callback: one for each rectangle that changed) with the frame it happened
// in, how many rectangles and pixels it put, and, when asked, a hash of the
// canvas's pixels once the callback is over (32-bit FNV-1a over the bytes).
// The hash is taken of a mirror of the canvas that every putImageData is
// also made on, as the canvas makes it, rather than of the canvas itself,
// which the browser would have to read back at every frame; a new canvas,
// or one of another size, starts a mirror of zeros.
export function recorder(hashPixels) {
  const frames = [];
  const puts = [];
  let current = -1;
  // The frame callback running, counted from 1; 0 outside them.
  let callbacks = 0;
  let running = 0;
  const mirrors = new WeakMap();
  let lastMirror = null;
  const mirrorOf = (canvas) => {
    let mirror = mirrors.get(canvas);
    if (!mirror || mirror.width !== canvas.width || mirror.height !== canvas.height) {
      mirror = { width: canvas.width, height: canvas.height, data: new Uint8ClampedArray(canvas.width * canvas.height * 4) };
      mirrors.set(canvas, mirror);
    }
    return mirror;
  };
  // putImageData(image, dx, dy[, sx, sy, sw, sh]) on the mirror: the image's
  // rectangle, clipped to the image and the canvas, lands at (dx + x, dy + y).
  const putOn = (mirror, image, dx, dy, sx = 0, sy = 0, sw = image.width, sh = image.height) => {
    const left = Math.max(sx, 0, -dx);
    const top = Math.max(sy, 0, -dy);
    const right = Math.min(sx + sw, image.width, mirror.width - dx);
    const bottom = Math.min(sy + sh, image.height, mirror.height - dy);
    for (let y = top; y < bottom; ++y) {
      const from = (y * image.width + left) * 4;
      mirror.data.set(image.data.subarray(from, from + (right - left) * 4), ((y + dy) * mirror.width + left + dx) * 4);
    }
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    current = time;
    running = ++callbacks;
    const start = performance.now();
    callback(time);
    const last = puts[puts.length - 1];
    if (last && last.callback === running) {
      last.ms = performance.now() - start;
      if (hashPixels && lastMirror) last.hash = fnv(lastMirror.data);
    }
    running = 0;
  });
  const everyFrame = (time) => { frames.push(time); request(everyFrame); };
  request(everyFrame);
  const fnv = (bytes) => {
    let hash = 0x811c9dc5;
    for (let i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 16777619);
    return (hash >>> 0).toString(16).padStart(8, '0');
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const start = performance.now();
    put.call(this, image, ...rest);
    const putMs = performance.now() - start;
    if (hashPixels) {
      lastMirror = mirrorOf(this.canvas);
      putOn(lastMirror, image, ...rest);
    }
    const pixels = rest.length >= 6 ? rest[4] * rest[5] : image.width * image.height;
    const last = puts[puts.length - 1];
    if (running !== 0 && last && last.callback === running) {
      last.putMs += putMs;
      last.rects += 1;
      last.pixels += pixels;
    } else {
      puts.push({ frame: current, callback: running, hash: '', putMs, rects: 1, pixels });
    }
  };
  // How many browser frames had begun when each click came.
  const clicks = [];
  document.addEventListener('click', () => clicks.push(frames.length), true);
  // A canvas's pixels, read from a copy made for reading: the page's own
  // canvas is made for drawing, and reading it again and again draws the
  // browser's warning.
  const pixels = (canvas) => {
    const copy = Object.assign(document.createElement('canvas'), { width: canvas.width, height: canvas.height });
    const context = copy.getContext('2d', { willReadFrequently: true });
    context.drawImage(canvas, 0, 0);
    return context.getImageData(0, 0, copy.width, copy.height).data;
  };
  window.velmoraRecord = { frames, puts, fnv, clicks, pixels };
}

// A page of the program at `url` in a new context: `options` are the
// context's (viewport, deviceScaleFactor, locale); `prepare`, where given,
// sets the page up before it loads. Collects console errors and warnings,
// and failed requests.
export async function openPage(browser, url, options, hashPixels = true, prepare = async () => {}) {
  return openInContext(await browser.newContext(options), url, hashPixels, prepare);
}

// A browser with a profile in `folder`, as a user's is: unlike a new
// context, not incognito, so the page may be installed.
export async function launchWithProfile(folder) {
  return chromium.launchPersistentContext(folder, {
    executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium', args: flags, locale: 'en-US',
    viewport: { width: 641, height: 401 },
  });
}

export async function openInContext(context, url, hashPixels = true, prepare = async () => {}) {
  const page = await context.newPage();
  await prepare(page);
  const problems = [];
  page.on('console', (message) => {
    if (['error', 'warning'].includes(message.type())) problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
  page.on('response', (response) => { if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`); });
  await page.addInitScript(recorder, hashPixels);
  await page.goto(url);
  await page.waitForSelector('#buttonClose');
  return { context, page, problems };
}
