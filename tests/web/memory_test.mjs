// The web program in headless Chromium when the page cannot get the memory
// for its picture at GO, for real:
//   node memory_test.mjs PAGE PORT canvas
//     a display of 40 device pixels per CSS pixel: the canvas image would
//     be larger than the browser makes any canvas;
//   node memory_test.mjs PAGE PORT frame
//     8 device pixels per CSS pixel, and the browser's engine lets the
//     module's memory grow to 32 MiB: the canvas image is made, the frame
//     the first tick paints does not fit.
// The note says so where the note about a step text stands, in its live
// region, and on the screen; under the row nothing but the page's background
// or the white canvas image; no frame is asked for after it; the page still
// answers; the next GO at a size the memory holds turns the rings. No
// console error.

import fs from 'node:fs';
import { serve, launch, openPage, screenshot } from './browser.mjs';
import { check, finish, notePlacement } from './checks.mjs';

const [build, port, kind] = process.argv.slice(2);

// The note's text, from the one place the program has it: a canvas the
// browser does not make is too large for it; a frame the memory does not
// hold is a lack of memory.
const header = fs.readFileSync(new URL('../../window/design/picturenote.h', import.meta.url), 'utf8');
const noteName = kind === 'canvas' ? 'CanvasTooLargeNote' : 'PictureMemoryNote';
const noteText = new RegExp(`${noteName}\\s*=\\s*"([^"]*)"`).exec(header)[1];

const state = (page) => page.evaluate(() => {
  const note = document.getElementById('labelNote');
  return {
    puts: velmoraRecord.puts.length, requests: window.velmoraFrameRequests,
    note: note.textContent || null, live: note.getAttribute('aria-live'),
  };
});

const server = await serve(build, Number(port));
const browser = await launch({ ratio: kind === 'canvas' ? 40 : 8, width: 641, height: 401 },
  kind === 'canvas' ? [] : ['--wasm-max-mem-pages=512']);
try {
  const { page, problems } = await openPage(browser, `http://127.0.0.1:${port}/`, { viewport: null, locale: 'en-US' }, false);
  // The page's own frame requests, counted from here on (the recorder's
  // frames go to the browser's function directly).
  await page.evaluate(() => {
    const request = window.requestAnimationFrame;
    window.velmoraFrameRequests = 0;
    window.requestAnimationFrame = (callback) => {
      ++window.velmoraFrameRequests;
      return request(callback);
    };
  });

  await page.click('#buttonGO');
  await page.waitForTimeout(500);
  await notePlacement(page, false);
  const failed = await state(page);
  check(failed.note === noteText && failed.live === 'polite', 'GO tells in the live region that the picture cannot be made',
    JSON.stringify(failed));
  // On the screen: the note's red text in its place, and under the row
  // only what the canvas shows: the page's background where no canvas image
  // could be made, otherwise the image, white as GO made it.
  const shot = await screenshot(page, true);
  const boxes = await page.evaluate(() => ({
    note: document.getElementById('labelNote').getBoundingClientRect().toJSON(),
    rowBottom: document.getElementById('buttonClose').getBoundingClientRect().bottom,
  }));
  const canvasColour = kind === 'canvas' ? '240,240,240' : '255,255,255';
  let noteRed = 0;
  let stray = null;
  for (let y = Math.ceil(boxes.rowBottom) + 1; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const at = (y * shot.width + x) * 4;
      const [r, g, b] = shot.rgba.subarray(at, at + 3);
      const inNote = x >= boxes.note.left - 1 && x <= boxes.note.right && y >= boxes.note.top - 1 && y <= boxes.note.bottom;
      if (inNote && r > 2 * g && r > 2 * b) ++noteRed;
      else if (!inNote && !stray && `${r},${g},${b}` !== canvasColour) stray = { x, y, colour: `${r},${g},${b}` };
    }
  }
  check(noteRed > 100, 'the note is drawn on the screen', `${noteRed} red pixels in its box`);
  check(stray === null, `under the row the screen shows ${canvasColour} and the note only`, JSON.stringify(stray));

  await page.waitForTimeout(300);
  const later = await state(page);
  check(later.puts === 0 && later.requests === failed.requests, 'no frame is shown or asked for after it',
    JSON.stringify({ failed, later }));

  // Still the page answers, and at a size the memory holds GO starts the
  // rings and the note goes.
  await page.fill('#textBox1', '0.02');
  await page.setViewportSize({ width: 200, height: 100 });
  await page.click('#buttonGO');
  const started = await state(page);
  // With every browser of the suite busy at once, frames may pause for a
  // while: the rings need only turn, two ticks, within 5 s.
  let turning = started;
  for (let waited = 0; turning.puts < 2 && waited < 5000; waited += 100) {
    await page.waitForTimeout(100);
    turning = await state(page);
  }
  check(started.note === null && turning.puts >= 2,
    'the next GO at a smaller size turns the rings', JSON.stringify({ started, turning }));

  await page.click('#buttonClose');
  check(await page.evaluate(() => document.getElementById('ended') !== null), 'Close ends the page');
  check(problems.length === 0, 'no console error or warning and no failed request', problems.join('; '));
} finally {
  await browser.close();
  server.close();
}
finish();
