// The web program in headless Chromium at 1920 x 1080 for 10 s:
//   node web_bench.mjs PAGE WEB_NATIVE_TICK PORT
// the share of browser frames that show exactly one new tick, frames per
// second, the time of a tick in the page (compose, paint and the copy onto
// the canvas of what changed) against the native whole-frame tick at the
// same size, how much of the canvas a tick puts, the processor time of the
// browser's processes meanwhile, the two ways of putting a whole frame on a
// canvas, the download size, and the time from a cold start to the focused
// step box, with what it is made of. PAGE is the web build's page folder.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import { serve, launch, openPage } from '../tests/web/browser.mjs';

const [build, nativeTick, port] = process.argv.slice(2);
const seconds = Number(process.env.VELMORA_WEB_BENCH_SECONDS || 10);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

// Each load in a new context, with nothing cached: from the start of the
// navigation to the step box taking the keyboard, and the moments on the
// way (page.js marks its own).
async function coldStarts(browser, url, runs) {
  const loads = [];
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext({ viewport: { width: 1920, height: 1080 } });
    const page = await context.newPage();
    await page.addInitScript(() => {
      document.addEventListener('focusin', () => performance.mark('focused box'), { once: true });
    });
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('focused box').length === 1
      && performance.getEntriesByType('paint').length > 0);
    loads.push(await page.evaluate(() => {
      const at = (entry) => (entry ? entry.startTime : NaN);
      const navigation = performance.getEntriesByType('navigation')[0];
      const script = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('/velmora.js'));
      return {
        'page received': navigation.responseEnd,
        'velmora.js received': script ? script.responseEnd : NaN,
        'scripts started': at(performance.getEntriesByName('velmora-script')[0]),
        'module compiled': at(performance.getEntriesByName('velmora-module')[0]),
        'controls made': at(performance.getEntriesByName('velmora-controls')[0]),
        'focused box': at(performance.getEntriesByName('focused box')[0]),
        'first paint': at(performance.getEntriesByName('first-paint')[0]),
      };
    }));
    await context.close();
  }
  return Object.keys(loads[0]).map((moment) => `${moment} ${median(loads.map((load) => load[moment])).toFixed(0)} ms`);
}

// Served cross-origin isolated, the page's clock reads to 5 microseconds
// rather than 100, fine enough for a tick of about a millisecond.
const server = await serve(build, Number(port),
  { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
const browser = await launch();
try {
  console.log(`load average before: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} (${os.cpus().length} cores)`);
  const starts = await coldStarts(browser, `http://127.0.0.1:${port}/`, 10);
  const { page, problems } = await openPage(browser, `http://127.0.0.1:${port}/`,
    { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1, locale: 'en-US' }, false);
  // Processor time, in seconds, of each kind of the browser's processes:
  // the renderers (the page's, and spares that idle), the GPU process
  // (which composes the page's frames here too), the browser.
  const system = await browser.newBrowserCDPSession();
  const processorTimes = async () => {
    const times = {};
    for (const process of (await system.send('SystemInfo.getProcessInfo')).processInfo) {
      times[process.type] = (times[process.type] || 0) + process.cpuTime;
    }
    return times;
  };
  await page.click('#buttonGO');
  await page.waitForTimeout(500);
  const from = await page.evaluate(() => velmoraRecord.frames.length);
  const timesBefore = await processorTimes();
  const wallBefore = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const timesAfter = await processorTimes();
  const wall = (performance.now() - wallBefore) / 1000;
  const isolated = await page.evaluate(() => crossOriginIsolated);
  const run = await page.evaluate((start) => ({
    frames: velmoraRecord.frames.slice(start),
    puts: velmoraRecord.puts.filter((put) => put.frame >= velmoraRecord.frames[start]),
    size: [document.getElementById('pictureBox1').width, document.getElementById('pictureBox1').height],
  }), from);
  // The last frame may have begun before its tick was recorded.
  const frames = run.frames.slice(0, -1);
  const perFrame = new Map();
  for (const put of run.puts) perFrame.set(put.frame, (perFrame.get(put.frame) || 0) + 1);
  const exactlyOne = frames.filter((time) => perFrame.get(time) === 1).length;
  const span = (frames[frames.length - 1] - frames[0]) / 1000;
  const tickMs = run.puts.map((put) => put.ms).filter((ms) => ms !== undefined);
  const putMs = run.puts.map((put) => put.putMs);
  const rects = run.puts.map((put) => put.rects);
  const putShare = run.puts.map((put) => (100 * put.pixels) / (run.size[0] * run.size[1]));
  const busy = (type) => (100 * ((timesAfter[type] || 0) - (timesBefore[type] || 0))) / wall;
  const intervals = frames.slice(1).map((time, i) => time - frames[i]);

  // The two ways of putting a frame in the module's memory on a canvas, on
  // a canvas of the same size: putImageData within the frame, or an
  // ImageBitmap made from it and handed to a bitmap canvas (asynchronous: it
  // reaches the screen a frame or more later).
  const copies = await page.evaluate(async ([width, height]) => {
    const image = new ImageData(new Uint8ClampedArray(width * height * 4).fill(255), width, height);
    const context = Object.assign(document.createElement('canvas'), { width, height }).getContext('2d', { alpha: false });
    const renderer = Object.assign(document.createElement('canvas'), { width, height }).getContext('bitmaprenderer');
    const put = [];
    const bitmap = [];
    for (let i = 0; i < 60; ++i) {
      let start = performance.now();
      context.putImageData(image, 0, 0);
      put.push(performance.now() - start);
      start = performance.now();
      renderer.transferFromImageBitmap(await createImageBitmap(image));
      bitmap.push(performance.now() - start);
    }
    const middle = (values) => values.sort((a, b) => a - b)[values.length >> 1];
    return { put: middle(put), bitmap: middle(bitmap) };
  }, run.size);

  const native = Number(execFileSync(nativeTick, run.size.map(String), { encoding: 'utf8' }));
  const bytes = (name) => fs.statSync(`${build}/${name}`).size;
  const beforePaint = ['index.html', 'page.js', 'velmora.js'].reduce((sum, name) => sum + bytes(name), 0);
  const all = fs.readdirSync(build).reduce((sum, name) => sum + bytes(name), 0);
  const share = (100 * exactlyOne) / frames.length;
  const ratio = median(tickMs) / native;

  console.log(`canvas ${run.size[0]} x ${run.size[1]} in a 1920 x 1080 page, ${span.toFixed(1)} s` +
    (isolated ? '' : "; not cross-origin isolated: the page's times are to 0.1 ms"));
  console.log(`browser frames with exactly one new tick: ${share.toFixed(2)} % (${exactlyOne} of ${frames.length}; goal 99 %)`);
  console.log(`frames per second: ${(frames.length / span).toFixed(1)}; interval median ${median(intervals).toFixed(1)} ms, ` +
    `99th percentile ${percentile(intervals, 0.99).toFixed(1)} ms`);
  console.log(`tick in the page (compose, paint, putImageData): median ${median(tickMs).toFixed(3)} ms, ` +
    `99th percentile ${percentile(tickMs, 0.99).toFixed(2)} ms; of it putImageData median ${median(putMs).toFixed(3)} ms`);
  console.log(`put per tick: median ${median(rects)} rectangles, ${median(putShare).toFixed(1)} % of the canvas ` +
    `(99th percentile ${percentile(putShare, 0.99).toFixed(1)} %)`);
  console.log(`native whole-frame tick at that size (compose, paint, copy): median ${native.toFixed(2)} ms; ` +
    `page / native ${ratio.toFixed(2)} (goal at most 0.5)`);
  console.log(`processor time, % of a core: renderers ${busy('renderer').toFixed(1)}, GPU process ${busy('GPU').toFixed(1)}, ` +
    `browser ${busy('browser').toFixed(1)}`);
  console.log(`copy of a whole frame onto the canvas: putImageData ${copies.put.toFixed(2)} ms, ` +
    `ImageBitmap made and transferred ${copies.bitmap.toFixed(2)} ms (median of 60)`);
  console.log(`download: ${(all / 1000).toFixed(1)} KB, all the page's files (goal 150 KB); before the first paint ` +
    `${(beforePaint / 1000).toFixed(1)} KB (index.html, page.js, velmora.js with the module inside: ` +
    `${(bytes('velmora.js') / 1000).toFixed(1)} KB)`);
  console.log(`cold start on localhost, median of 10, from the navigation: ${starts.join(', ')}`);
  console.log(`load average after: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  if (problems.length) console.log(`page problems: ${problems.join('; ')}`);
} finally {
  await browser.close();
  server.close();
}
