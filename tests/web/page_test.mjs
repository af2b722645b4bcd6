// The web program in headless Chromium, driven as a user would:
//   node page_test.mjs BUILD WEB_FRAMES PORT session SCALE
//   node page_test.mjs BUILD WEB_FRAMES PORT language LOCALE
// PAGE is the web build's page folder, WEB_FRAMES the native program that
// prints the hashes of the frames the page must show. A session runs on a
// display of that scale.

import { serve, launch, openPage, screenshot } from './browser.mjs';
import { check, finish, expectedHashes as nativeHashes, notePlacement, waitForBrowserFrames } from './checks.mjs';

const [build, webFrames, port, kind, argument] = process.argv.slice(2);
const expectedHashes = (...frames) => nativeHashes(webFrames, ...frames);

const record = (page) => page.evaluate(() => ({
  frames: [...velmoraRecord.frames], puts: [...velmoraRecord.puts], clicks: [...velmoraRecord.clicks] }));
const canvasHash = (page) => page.evaluate(() => {
  const canvas = document.getElementById('pictureBox1');
  return velmoraRecord.fnv(velmoraRecord.pixels(canvas));
});
const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

// The live regions in the page's accessibility tree, as a screen reader
// reads it: the DOM node each stands for and the text it holds.
async function liveRegions(page) {
  const session = await page.context().newCDPSession(page);
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const text = (node) => (node.childIds || []).map((id) => {
    const child = nodes.find((n) => n.nodeId === id);
    if (!child) return '';
    return child.role?.value === 'StaticText' ? child.name?.value ?? '' : text(child);
  }).join('');
  return nodes.filter((node) => !node.ignored && node.role?.value === 'status')
    .map((node) => ({ node: node.backendDOMNodeId, text: text(node) }));
}

// Start state, keyboard, GO, the canvas in device pixels, the frames and
// their pace, editing, a bad step, Close.
async function session(page, scale) {
  check(await page.evaluate(() => document.documentElement.lang) === 'en', 'the page declares its language');
  check(await focused(page) === 'textBox1', 'the step box has the keyboard at load');
  const box = await page.evaluate(() => {
    const input = document.getElementById('textBox1');
    return { value: input.value, start: input.selectionStart, end: input.selectionEnd };
  });
  check(box.value === '0.01' && box.start === 0 && box.end === 4, 'the box holds "0.01", all of it selected', JSON.stringify(box));
  check(await page.getByLabel('Step Size =').count() === 1, 'the caption names the box');
  check(await page.getByRole('img').getAttribute('aria-label') !== '', 'the canvas is named');
  // A screen reader announces what arrives in a live region it already
  // knows, not one that appears with its text.
  const regionsAtLoad = await liveRegions(page);
  check(regionsAtLoad.length === 1 && regionsAtLoad[0].text === '', "the note's live region is there at load, empty",
    JSON.stringify(regionsAtLoad));
  check(await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor) === 'rgb(240, 240, 240)',
    "the page has the window's background colour");
  const row = await page.evaluate(() => ['label1', 'textBox1', 'buttonGO', 'buttonClose'].map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { id, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  }));
  check(row[0].left < row[1].left && row[1].right < row[2].left && row[2].right < row[3].left && row[3].bottom < 60,
    'caption, box, GO and Close in one row, in that order', JSON.stringify(row));
  // The design's face is not installed here: its first stand-in, which the
  // web packages install, draws the caption and the box.
  const faces = await page.evaluate(() => ['label1', 'textBox1'].map((id) => {
    const style = getComputedStyle(document.getElementById(id));
    const context = document.createElement('canvas').getContext('2d');
    const width = (family) => {
      context.font = `${style.fontSize} ${family}`;
      return context.measureText('Step Size = 0.01').width;
    };
    return { id, own: width(style.fontFamily), standIn: width('IPAPGothic'), sans: width('sans-serif') };
  }));
  check(faces.every((f) => f.own === f.standIn && f.standIn !== f.sans), 'the caption and the box in the stand-in face',
    JSON.stringify(faces));

  await page.keyboard.press('Tab');
  const afterTab = await focused(page);
  await page.keyboard.press('Tab');
  const afterTwoTabs = await focused(page);
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  check(afterTab === 'buttonGO' && afterTwoTabs === 'buttonClose' && await focused(page) === 'textBox1',
    'Tab visits the box, GO and Close in that order', `${afterTab}, ${afterTwoTabs}`);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await page.waitForTimeout(200);
  check((await record(page)).puts.length === 0 && await page.locator('#buttonGO').isVisible(),
    'Enter in the box and Esc do nothing');

  // Typing replaces the selected default text.
  await page.evaluate(() => document.getElementById('textBox1').select());
  await page.keyboard.type('0.02');
  check(await page.inputValue('#textBox1') === '0.02', 'typing replaces "0.01"');

  await page.click('#buttonGO');
  await waitForBrowserFrames(page, 64);
  const geometry = await page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const canvas = document.getElementById('pictureBox1');
    const r = canvas.getBoundingClientRect();
    const close = document.getElementById('buttonClose').getBoundingClientRect();
    const view = document.documentElement.getBoundingClientRect();
    return {
      ratio, width: canvas.width, height: canvas.height,
      left: r.left * ratio, top: r.top * ratio, right: r.right * ratio, bottom: r.bottom * ratio,
      closeBottom: close.bottom * ratio, clientWidth: view.width * ratio, clientHeight: view.height * ratio,
    };
  });
  // The browser lays out in 64ths of a device pixel.
  const near = (a, b) => Math.abs(a - b) < 0.05;
  check(geometry.ratio === scale, `device pixel ratio ${scale}`, String(geometry.ratio));
  check(near(geometry.left, 0) && near(geometry.top, Math.round(geometry.closeBottom))
      && near(geometry.right, Math.round(geometry.clientWidth)) && near(geometry.bottom, Math.round(geometry.clientHeight)),
    'the canvas covers the page from the row under Close to the bottom', JSON.stringify(geometry));
  check(near(geometry.right - geometry.left, geometry.width) && near(geometry.bottom - geometry.top, geometry.height),
    'one canvas pixel on one device pixel', JSON.stringify(geometry));

  // Every browser frame, at least 60 of them, shows exactly one new tick,
  // each the next frame of the run, exact to the pixel.
  const run = await record(page);
  const firstTick = run.puts[0] ? run.puts[0].frame : Infinity;
  const frames = run.frames.filter((time) => time >= firstTick);
  const ticksPerFrame = frames.map((time) => run.puts.filter((put) => put.frame === time).length);
  check(frames.length >= 60 && ticksPerFrame.every((n) => n === 1),
    'one new tick in every browser frame', `${frames.length} frames, ticks per frame ${ticksPerFrame.join('')}`);
  const goAt = run.clicks[run.clicks.length - 1];
  check(run.frames.indexOf(firstTick) === goAt, 'the first tick comes at the next browser frame after GO',
    `GO before frame ${goAt}, first tick in frame ${run.frames.indexOf(firstTick)}`);
  const expected = expectedHashes(geometry.width, geometry.height, 0.02, run.puts.length);
  const wrong = run.puts.findIndex((put, i) => put.hash !== expected[i]);
  check(wrong === -1, `all ${run.puts.length} frames equal the native painter's`, `tick ${wrong} differs`);

  // Editing stops the run; the canvas keeps the last frame, to the pixel.
  await page.click('#textBox1');
  await page.keyboard.press('End');
  await page.keyboard.type('5');
  const stoppedAt = (await record(page)).puts.length;
  await page.waitForTimeout(300);
  const stopped = (await record(page)).puts.length;
  check(stopped === stoppedAt, 'an edit stops the ticks', `${stopped - stoppedAt} more`);
  check(await canvasHash(page) === expectedHashes(geometry.width, geometry.height, 0.02, stopped)[stopped - 1],
    'the canvas holds the last frame exactly');

  // What reaches the screen: the page's screenshot, in device pixels, shows
  // the canvas's pixels unscaled from the row under Close to the bottom.
  const shot = await screenshot(page);
  const canvasPixels = Buffer.from(await page.evaluate(() => {
    const c = document.getElementById('pictureBox1');
    const bytes = velmoraRecord.pixels(c);
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return btoa(text);
  }), 'base64');
  const top = Math.round(geometry.top);
  let firstDifference = -1;
  for (let y = 0; y < geometry.height && firstDifference < 0; ++y) {
    const screenRow = shot.rgba.subarray((top + y) * shot.width * 4, (top + y + 1) * shot.width * 4);
    const canvasRow = canvasPixels.subarray(y * geometry.width * 4, (y + 1) * geometry.width * 4);
    if (shot.width !== geometry.width || !screenRow.equals(canvasRow)) firstDifference = y;
  }
  check(shot.height === top + geometry.height && firstDifference < 0, 'the screen shows the frame pixel for pixel',
    `screenshot ${shot.width} x ${shot.height}, first differing row ${firstDifference}`);

  // A bad step: a white canvas and the note; a good one starts again.
  await page.fill('#textBox1', 'fast');
  await page.click('#buttonGO');
  await page.waitForTimeout(200);
  const note = await page.evaluate(() => {
    const n = document.getElementById('labelNote');
    return { text: n.textContent, live: n.getAttribute('aria-live'), colour: getComputedStyle(n).color };
  });
  const regions = await liveRegions(page);
  check(note.text.includes('0.01') && note.live === 'polite' && regions.length === 1
      && regions[0].node === regionsAtLoad[0]?.node && regions[0].text === note.text,
    'a bad step shows the note in the live region there since load', JSON.stringify({ note, regions }));
  // It follows the page's width: wide enough for its line beside Close,
  // narrow enough to wrap over several lines, then back.
  const viewport = page.viewportSize() || await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  for (const width of [viewport.width, 1400, 320, viewport.width]) {
    await page.setViewportSize({ width, height: viewport.height });
    await notePlacement(page, width === 1400);
  }
  check((await record(page)).puts.length === stopped, 'a bad step starts no ticks');
  check(await canvasHash(page) === await page.evaluate(() => {
    const c = document.getElementById('pictureBox1');
    return velmoraRecord.fnv(new Uint8ClampedArray(c.width * c.height * 4).fill(255));
  }), 'a bad step leaves a white canvas');
  await page.fill('#textBox1', '0.01');
  await page.click('#buttonGO');
  await page.waitForTimeout(300);
  check((await record(page)).puts.length > stopped && await page.evaluate(() => document.getElementById('labelNote').textContent === ''),
    'the next GO with a number starts again and empties the note');
  const regionsAfter = await liveRegions(page);
  check(regionsAfter.length === 1 && regionsAfter[0].node === regionsAtLoad[0]?.node && regionsAfter[0].text === '',
    'the emptied live region stays for the next note', JSON.stringify(regionsAfter));

  // GO while running starts again from phase 0.
  const before = (await record(page)).puts.length;
  await page.click('#buttonGO');
  await page.waitForTimeout(300);
  const restarted = (await record(page)).puts;
  // The page was resized above: the canvas is as large as this GO made it.
  const size = await page.evaluate(() => [document.getElementById('pictureBox1').width, document.getElementById('pictureBox1').height]);
  const firstFrame = expectedHashes(size[0], size[1], 0.01, 1)[0];
  const firstOfRestart = restarted.findIndex((put, i) => i >= before && put.frame > restarted[before - 1].frame
    && put.hash === firstFrame);
  check(firstOfRestart >= before, 'GO while running starts again from the first frame');

  // Close: no more ticks, the canvas gone, the page says it has ended.
  await page.click('#buttonClose');
  const closedAt = (await record(page)).puts.length;
  await page.waitForTimeout(300);
  check((await record(page)).puts.length === closedAt, 'Close stops the ticks');
  const ended = await page.evaluate(() => ({
    canvas: document.getElementById('pictureBox1') !== null,
    text: document.getElementById('ended') ? document.getElementById('ended').textContent : '',
    focus: document.activeElement && document.activeElement.id,
  }));
  check(!ended.canvas && ended.text.includes('ended') && ended.focus === 'ended', 'Close leaves the ended page', JSON.stringify(ended));
}

// The browser's language decides the separators: a step written its way
// runs at that step; one written the other way shows the note.
async function language(page, locale) {
  const cases = locale === 'de-DE'
    ? [{ text: '1.500,5', step: 1500.5 }, { text: '0,5', step: 0.5 }, { text: '1,500.5', step: null }]
    : [{ text: '1,500.5', step: 1500.5 }, { text: '0.5', step: 0.5 }, { text: '1.500,5', step: null }];
  for (const { text, step } of cases) {
    await page.fill('#textBox1', text); // stops the run before
    const before = (await record(page)).puts.length;
    await page.click('#buttonGO');
    await page.waitForTimeout(300);
    const puts = (await record(page)).puts.slice(before);
    const noteHidden = await page.evaluate(() => document.getElementById('labelNote').textContent === '');
    if (step === null) {
      check(puts.length === 0 && !noteHidden, `${locale}: "${text}" is not a number`);
      continue;
    }
    const size = await page.evaluate(() => [document.getElementById('pictureBox1').width, document.getElementById('pictureBox1').height]);
    const expected = expectedHashes(size[0], size[1], step, 3);
    check(noteHidden && puts.length >= 3 && puts.slice(0, 3).every((put, i) => put.hash === expected[i]),
      `${locale}: "${text}" runs at ${step} a tick`);
  }
  const note = await page.evaluate(() => document.getElementById('labelNote').textContent);
  check(note.includes(locale === 'de-DE' ? '0,01' : '0.01'), `${locale}: the note writes the default step the ${locale} way`, note);
}

const server = await serve(build, Number(port));
const browser = await launch(kind === 'session' ? { ratio: Number(argument), width: 641, height: 401 } : undefined);
try {
  const url = `http://127.0.0.1:${port}/`;
  const options = kind === 'session'
    ? { viewport: null, locale: 'en-US' }
    : { viewport: { width: 480, height: 300 }, deviceScaleFactor: 1, locale: argument };
  const { page, problems } = await openPage(browser, url, options);
  if (kind === 'session') await session(page, Number(argument));
  else await language(page, argument);
  check(problems.length === 0, 'no console error or warning and no failed request', problems.join('; '));
} finally {
  await browser.close();
  server.close();
}
finish();
