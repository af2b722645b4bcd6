// The web program in Firefox ESR at a display's scale, driven as a user
// would:
//   node firefox_test.mjs PAGE WEB_FRAMES PORT RATIO
// the start state, Tab, GO, the canvas in device pixels, one tick in every
// browser frame, the frame an edit stops on exact on the canvas and on the
// screen, a bad step in the note's live region, Close. Mobile emulation, network emulation and the
// accessibility tree are Chromium's: the phone, offline and screen reader
// checks run there only.

import { serve, canvasPixels, firstRowNotCanvas, hashRows } from './browser.mjs';
import { check, finish, expectedHashes } from './checks.mjs';
import { skipWithoutFirefox, launchFirefox, openFirefoxPage, sleep } from './firefox.mjs';
import pngjs from 'pngjs';

skipWithoutFirefox();
const [folder, webFrames, port, ratioText] = process.argv.slice(2);
const ratio = Number(ratioText);

const record = (page) => page.evaluate(() => ({ frames: [...velmoraRecord.frames], puts: [...velmoraRecord.puts] }));
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
const note = (page) => page.evaluate(() => {
  const n = document.getElementById('labelNote');
  return { text: n.textContent, live: n.getAttribute('aria-live'), role: n.getAttribute('role'), shown: getComputedStyle(n).display !== 'none' };
});

const server = await serve(folder, Number(port));
const browser = await launchFirefox({ ratio, width: 641, height: 401 });
try {
  // Hashing each frame as it is put takes Firefox longer than a frame: the
  // pace is recorded alone, and the frame the edit stops on is compared.
  const { page, problems } = await openFirefoxPage(browser, `http://127.0.0.1:${port}/`, false);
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
  await sleep(2000);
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
  await page.click('#textBox1');
  await page.keyboard.press('End');
  await page.keyboard.type('5');
  const stoppedAt = (await record(page)).puts.length;
  await sleep(300);
  const ticks = (await record(page)).puts.length;
  check(ticks === stoppedAt, 'an edit stops the ticks', `${ticks - stoppedAt} more`);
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
  check(problems.length === 0, 'no console error or warning and no failed request', problems.join('; '));
} finally {
  await browser.close();
  server.close();
}
finish();
