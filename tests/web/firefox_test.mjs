// The web program in Firefox ESR, driven as a user would:
//   node firefox_test.mjs PAGE WEB_FRAMES PORT session RATIO
//     served over HTTP, on a display of that scale: the start state, Tab,
//     GO, the canvas in device pixels, one tick in every browser frame, the
//     frame an edit stops on exact on the canvas and on the screen, a bad
//     step in the note's live region, Close;
//   node firefox_test.mjs PAGE WEB_FRAMES PORT file 1
//     the same session with the page opened from the disk;
//   node firefox_test.mjs PAGE WEB_FRAMES PORT language LOCALE
//     steps written the language's way run, the other way shows the note.
// Mobile emulation, network emulation and the accessibility tree are
// Chromium's: the phone, offline and screen reader checks run there only.

import { serve, canvasPixels, firstRowNotCanvas, hashRows } from './browser.mjs';
import { check, finish, expectedHashes, waitForBrowserFrames } from './checks.mjs';
import { skipWithoutFirefox, launchFirefox, openFirefoxPage, sleep } from './firefox.mjs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import pngjs from 'pngjs';

skipWithoutFirefox();
const [folder, webFrames, port, kind, argument] = process.argv.slice(2);

const record = (page) => page.evaluate(() => ({ frames: [...velmoraRecord.frames], puts: [...velmoraRecord.puts] }));
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
const note = (page) => page.evaluate(() => {
  const n = document.getElementById('labelNote');
  return { text: n.textContent, live: n.getAttribute('aria-live'), role: n.getAttribute('role'), shown: getComputedStyle(n).display !== 'none' };
});

// Stops the rings with an edit, and says how many ticks they had made.
async function stopByEditing(page) {
  await page.click('#textBox1');
  await page.keyboard.press('End');
  await page.keyboard.type('5');
  const stoppedAt = (await record(page)).puts.length;
  await sleep(300);
  const ticks = (await record(page)).puts.length;
  check(ticks === stoppedAt, 'an edit stops the ticks', `${ticks - stoppedAt} more`);
  return ticks;
}

async function session(page, ratio) {
  check(await page.evaluate(() => devicePixelRatio) === ratio, `device pixel ratio ${ratio}`);
  const box = await page.evaluate(() => {
    const input = document.getElementById('textBox1');
    return { focus: document.activeElement.id, value: input.value, start: input.selectionStart, end: input.selectionEnd };
  });
  check(box.focus === 'textBox1' && box.value === '0.01' && box.start === 0 && box.end === 4,
    'the step box has the keyboard at load, "0.01" all selected', JSON.stringify(box));
  const atLoad = await note(page);
  check(atLoad.text === '' && atLoad.shown && atLoad.role === 'status' && atLoad.live === 'polite',
    "the note's live region is on the page at load, empty", JSON.stringify(atLoad));

  await page.keyboard.press('Tab');
  const afterTab = await focused(page);
  await page.keyboard.press('Tab');
  const afterTwoTabs = await focused(page);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  check(afterTab === 'buttonGO' && afterTwoTabs === 'buttonClose' && await focused(page) === 'textBox1',
    'Tab visits the box, GO and Close in that order', `${afterTab}, ${afterTwoTabs}`);

  // Typing replaces the selected default text; GO runs at that step.
  await page.evaluate(() => document.getElementById('textBox1').select());
  await page.keyboard.type('0.02');
  await page.click('#buttonGO');
  await waitForBrowserFrames(page, 34);
  const geometry = await page.evaluate(() => {
    const canvas = document.getElementById('pictureBox1');
    const r = canvas.getBoundingClientRect();
    const close = document.getElementById('buttonClose').getBoundingClientRect();
    const view = document.documentElement.getBoundingClientRect();
    const ratio = devicePixelRatio;
    return {
      width: canvas.width, height: canvas.height, left: r.left * ratio, top: r.top * ratio, right: r.right * ratio,
      bottom: r.bottom * ratio, closeBottom: close.bottom * ratio, clientWidth: view.width * ratio, clientHeight: view.height * ratio,
    };
  });
  const near = (a, b) => Math.abs(a - b) < 0.05;
  check(near(geometry.left, 0) && near(geometry.top, Math.round(geometry.closeBottom))
      && near(geometry.right, Math.round(geometry.clientWidth)) && near(geometry.bottom, Math.round(geometry.clientHeight))
      && near(geometry.right - geometry.left, geometry.width) && near(geometry.bottom - geometry.top, geometry.height),
    'the canvas covers the page from the row under Close to the bottom, one canvas pixel on one device pixel',
    JSON.stringify(geometry));

  const run = await record(page);
  const firstTick = run.puts[0] ? run.puts[0].frame : Infinity;
  // The last frame may have begun before its tick was recorded.
  const frames = run.frames.filter((time) => time >= firstTick).slice(0, -1);
  const ticksPerFrame = frames.map((time) => run.puts.filter((put) => put.frame === time).length);
  check(frames.length >= 30 && ticksPerFrame.every((n) => n === 1), 'one new tick in every browser frame',
    `${frames.length} frames, ticks per frame ${ticksPerFrame.join('')}`);

  // An edit stops the run on its last frame, which the screen shows below
  // the row pixel for pixel.
  const ticks = await stopByEditing(page);
  // Firefox's capture of the page ends at its CSS width times the ratio,
  // rounded down, which can leave out the canvas's last device column.
  const png = pngjs.PNG.sync.read(Buffer.from(await page.screenshot({ encoding: 'base64' }), 'base64'));
  const shot = { width: png.width, height: png.height, rgba: png.data };
  const top = Math.round(geometry.top);
  const pixels = await canvasPixels(page);
  const differing = firstRowNotCanvas(shot, { ...geometry, top }, pixels);
  check(hashRows({ width: geometry.width, rgba: pixels }, 0) === expectedHashes(webFrames, geometry.width, geometry.height, 0.02, ticks)[ticks - 1]
      && shot.width >= geometry.width - 1 && shot.height === top + geometry.height && differing === -1,
    `the canvas holds the native frame ${ticks}, and the screen shows it pixel for pixel below the row`,
    `screenshot ${shot.width} x ${shot.height}, canvas ${geometry.width} x ${geometry.height} from row ${top}, first differing row ${differing}`);

  // A bad step: the note's text arrives in the region there since load.
  await page.evaluate(() => document.getElementById('textBox1').select());
  await page.keyboard.type('fast');
  await page.click('#buttonGO');
  await sleep(200);
  const refused = await note(page);
  check(refused.text.includes('0.01') && refused.shown && (await record(page)).puts.length === ticks,
    'a bad step starts no ticks and says why in the live region', JSON.stringify(refused));

  await page.click('#buttonClose');
  const closedAt = (await record(page)).puts.length;
  await sleep(300);
  const ended = await page.evaluate(() => ({
    canvas: document.getElementById('pictureBox1') !== null, focus: document.activeElement && document.activeElement.id }));
  check((await record(page)).puts.length === closedAt && !ended.canvas && ended.focus === 'ended',
    'Close stops the ticks and leaves the ended page', JSON.stringify(ended));
}

// The browser's language decides the separators: a step written its way
// runs at that step (the frame an edit stops on proves it); one written the
// other way shows the note.
async function language(page, locale) {
  const cases = locale === 'de-DE'
    ? [{ text: '1.500,5', step: 1500.5 }, { text: '0,5', step: 0.5 }, { text: '1,500.5', step: null }]
    : [{ text: '1,500.5', step: 1500.5 }, { text: '0.5', step: 0.5 }, { text: '1.500,5', step: null }];
  for (const { text, step } of cases) {
    await page.evaluate(() => document.getElementById('textBox1').select());
    await page.keyboard.type(text);
    const before = (await record(page)).puts.length;
    await page.click('#buttonGO');
    await sleep(300);
    const refused = (await note(page)).text !== '';
    if (step === null) {
      check((await record(page)).puts.length === before && refused, `${locale}: "${text}" is not a number`);
      continue;
    }
    const ticks = await stopByEditing(page) - before;
    const size = await page.evaluate(() => [document.getElementById('pictureBox1').width, document.getElementById('pictureBox1').height]);
    const frame = hashRows({ width: size[0], rgba: await canvasPixels(page) }, 0);
    check(!refused && ticks > 0 && frame === expectedHashes(webFrames, size[0], size[1], step, ticks)[ticks - 1],
      `${locale}: "${text}" runs at ${step} a tick`);
  }
  const said = (await note(page)).text;
  check(said.includes(locale === 'de-DE' ? '0,01' : '0.01'), `${locale}: the note writes the default step the ${locale} way`, said);
}

const server = kind === 'file' ? null : await serve(folder, Number(port));
const browser = await launchFirefox(kind === 'language'
  ? { width: 480, height: 300, locale: argument }
  : { ratio: Number(argument), width: 641, height: 401 });
try {
  const url = kind === 'file' ? pathToFileURL(path.join(folder, 'index.html')).href : `http://127.0.0.1:${port}/`;
  // Hashing each frame as it is put takes Firefox longer than a frame: the
  // pace is recorded alone, and the frame an edit stops on is compared.
  const { page, problems } = await openFirefoxPage(browser, url, false);
  if (kind === 'language') await language(page, argument);
  else await session(page, Number(argument));
  check(problems.length === 0, 'no console error or warning and no failed request', problems.join('; '));
} finally {
  await browser.close();
  server?.close();
}
finish();
