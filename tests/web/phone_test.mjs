// The page on phones, by touch, in mobile emulation on a display of the
// phone's scale:
//   node phone_test.mjs PAGE WEB_FRAMES PORT
// the whole row on screen and usable without panning or zooming, the frame
// exact below it, Close leaving the ended page.

import { serve, launch, openPage, screenshot, strayColour, hashRows, canvasPixels, firstRowNotCanvas } from './browser.mjs';
import { check, finish, expectedHashes } from './checks.mjs';

const [folder, webFrames, port] = process.argv.slice(2);

const phones = [
  { width: 320, height: 568, ratio: 2 },
  { width: 360, height: 800, ratio: 3 },
  { width: 390, height: 844, ratio: 3 },
];

const controls = ['label1', 'textBox1', 'buttonGO', 'buttonClose'];

// Nothing reaches past the page's right edge: neither the page nor its body
// moves when scrolled sideways, and the page is not zoomed.
const unpanned = (page) => page.evaluate(() => {
  const root = document.documentElement;
  window.scrollTo(100, 0);
  document.body.scrollLeft = 100;
  const moved = window.scrollX !== 0 || document.body.scrollLeft !== 0;
  window.scrollTo(0, 0);
  document.body.scrollLeft = 0;
  return root.scrollWidth <= root.clientWidth && !moved && visualViewport.scale === 1;
});

// A phone's viewport, laid out as a phone's browser lays it out, on a
// display of the phone's scale: an emulated scale (Playwright's
// deviceScaleFactor) would lay the page out in CSS pixels and resample it.
async function asPhone(page, phone) {
  const session = await page.context().newCDPSession(page);
  await holdAs(session, phone);
  await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return session;
}

// The phone held upright or on its side.
async function holdAs(session, phone) {
  const upright = phone.height >= phone.width;
  await session.send('Emulation.setDeviceMetricsOverride', {
    width: phone.width, height: phone.height, deviceScaleFactor: 0, mobile: true,
    screenOrientation: upright ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 },
  });
}

// The canvas: its image's size, and its box in device pixels.
const canvasState = (page) => page.evaluate(() => {
  const canvas = document.getElementById('pictureBox1');
  const r = canvas.getBoundingClientRect();
  const ratio = devicePixelRatio;
  return { width: canvas.width, height: canvas.height, left: r.left * ratio, top: r.top * ratio,
    boxWidth: r.width * ratio, boxHeight: r.height * ratio };
});

const server = await serve(folder, Number(port));
try {
  for (const phone of phones) {
    const name = `${phone.width} x ${phone.height}`;
    const browser = await launch({ ratio: phone.ratio, width: 500, height: 900 });
    const { page, problems } = await openPage(browser, `http://127.0.0.1:${port}/`,
      { viewport: null, hasTouch: true, locale: 'en-US' }, false, (page) => asPhone(page, phone));
    const device = await page.evaluate(() => ({ width: innerWidth, ratio: devicePixelRatio, touch: navigator.maxTouchPoints }));
    check(device.width === phone.width && device.ratio === phone.ratio && device.touch > 0,
      `${name}: the page is laid out as on the phone, at scale ${phone.ratio}, with touch`, JSON.stringify(device));
    const row = await page.evaluate((ids) => ids.map((id) => document.getElementById(id).getBoundingClientRect().toJSON()), controls);
    const close = row[3];
    check(row.every((r) => r.left >= 0 && r.right <= phone.width && r.top >= -1 && r.width > 0)
        && row[0].left < row[1].left && row[1].right < row[2].left && row[2].right < row[3].left,
      `${name}: caption, box, GO and Close in one row on the screen`, JSON.stringify(row));
    // The design's proportions along the row: GO at 222 and Close at 331,
    // the box 83 wide and the buttons 75, within a pixel's rounding.
    check(Math.abs(row[2].left / close.left - 222 / 331) < 0.01 && Math.abs(row[1].width / close.width - 83 / 75) < 0.03
        && row[2].width === close.width,
      `${name}: the row keeps the design's proportions`, JSON.stringify(row));
    // A finger's targets: the box, GO and Close at least 44 CSS pixels
    // each way; the caption's text level with the box's middle.
    const pressed = row.slice(1);
    check(pressed.every((r) => r.width >= 44 && r.bottom - Math.max(r.top, 0) >= 44),
      `${name}: the box, GO and Close are touch targets of 44 x 44 or more`, JSON.stringify(pressed));
    const middles = await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById('label1'));
      const text = range.getBoundingClientRect();
      const box = document.getElementById('textBox1').getBoundingClientRect();
      return { caption: (text.top + text.bottom) / 2, box: (box.top + box.bottom) / 2 };
    });
    check(Math.abs(middles.caption - middles.box) <= 1, `${name}: the caption stands level with the box`, JSON.stringify(middles));
    check(await unpanned(page), `${name}: nothing to pan to or zoom at load`);

    await page.tap('#textBox1');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type('0.02');
    check(await page.inputValue('#textBox1') === '0.02', `${name}: a tap on the box and typing edit the step`);
    await page.tap('#buttonGO');
    await page.waitForTimeout(300);
    await page.tap('#textBox1');
    await page.keyboard.type('5');
    await page.waitForTimeout(100);
    const ticks = await page.evaluate(() => velmoraRecord.puts.length);
    const canvas = await page.evaluate(() => document.getElementById('pictureBox1').getBoundingClientRect().toJSON());
    check(ticks > 0 && canvas.left === 0 && canvas.right === phone.width,
      `${name}: a tap on GO runs the display across the page's width`, `${ticks} ticks, ${JSON.stringify(canvas)}`);
    const shot = await screenshot(page);
    const rowBottom = Math.round(Math.max(...row.map((r) => r.bottom)) * phone.ratio);
    check(strayColour(shot, rowBottom) === null
        && hashRows(shot, rowBottom) === expectedHashes(webFrames, shot.width, shot.height - rowBottom, 0.02, ticks)[ticks - 1],
      `${name}: below the row the screen shows frame ${ticks} pixel for pixel`);
    check(await unpanned(page), `${name}: nothing to pan to or zoom while it runs`);

    await page.tap('#buttonClose');
    await page.waitForTimeout(100);
    check(await page.evaluate(() => document.getElementById('pictureBox1') === null && document.activeElement.id === 'ended'),
      `${name}: a tap on Close ends the page`);
    check(await unpanned(page), `${name}: nothing to pan to or zoom once ended`);
    check(problems.length === 0, `${name}: no console error or warning and no failed request`, problems.join('; '));
    await browser.close();
  }

  // Turned after GO, either way: the page stays at scale 1 with nothing to
  // pan to, and the canvas keeps its size and place until the next GO,
  // clipped by the screen's edges, one canvas pixel on one screen pixel.
  const turns = [
    { ratio: 3, from: { width: 844, height: 390 }, to: { width: 390, height: 844 } },
    { ratio: 3, from: { width: 390, height: 844 }, to: { width: 844, height: 390 } },
    { ratio: 2, from: { width: 568, height: 320 }, to: { width: 320, height: 568 } },
  ];
  for (const { ratio, from, to } of turns) {
    const name = `${from.width} x ${from.height} turned to ${to.width} x ${to.height}`;
    const browser = await launch({ ratio, width: 900, height: 900 });
    let session;
    const { page, problems } = await openPage(browser, `http://127.0.0.1:${port}/`,
      { viewport: null, hasTouch: true, locale: 'en-US' }, false, async (page) => { session = await asPhone(page, from); });
    await page.tap('#buttonGO');
    await page.waitForTimeout(300);
    // An edit stops the rings on their last frame.
    await page.tap('#textBox1');
    await page.keyboard.type('5');
    await page.waitForTimeout(100);
    const before = await canvasState(page);
    await holdAs(session, to);
    await page.waitForFunction((width) => screen.width === width, to.width);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const view = await page.evaluate(() => ({ width: innerWidth, scale: visualViewport.scale }));
    check(view.width === to.width && view.scale === 1 && await unpanned(page), `${name}: the page stays at scale 1 and does not pan`,
      JSON.stringify(view));
    const after = await canvasState(page);
    check(JSON.stringify(after) === JSON.stringify(before), `${name}: the canvas keeps its size and place`,
      JSON.stringify({ before, after }));
    const shot = await screenshot(page);
    const differing = firstRowNotCanvas(shot, after, await canvasPixels(page));
    check(shot.width === to.width * ratio && differing === -1,
      `${name}: the screen shows the canvas unscaled, clipped at its edges`,
      `screenshot ${shot.width} x ${shot.height}, first differing row ${differing}`);
    check(problems.length === 0, `${name}: no console error or warning and no failed request`, problems.join('; '));
    await browser.close();
  }
} finally {
  server.close();
}
finish();
