// The page on phones, by touch, in mobile emulation on a display of the
// phone's scale:
//   node phone_test.mjs PAGE WEB_FRAMES PORT
// the whole row on screen and usable without panning or zooming, the frame
// exact below it, Close leaving the ended page.

import { serve, launch, openPage, screenshot, strayColour, hashRows } from './browser.mjs';
import { check, finish, expectedHashes } from './checks.mjs';

const [folder, webFrames, port] = process.argv.slice(2);

const phones = [
  { width: 320, height: 568, ratio: 2 },
  { width: 360, height: 800, ratio: 3 },
  { width: 390, height: 844, ratio: 3 },
];

const controls = ['label1', 'textBox1', 'buttonGO', 'buttonClose'];

// Nothing reaches past the page's right edge, and the page is not zoomed.
const unpanned = (page) => page.evaluate(() => {
  const root = document.documentElement;
  return root.scrollWidth <= root.clientWidth && document.body.scrollWidth <= root.clientWidth
    && window.scrollX === 0 && visualViewport.scale === 1;
});

// A phone's viewport, laid out as a phone's browser lays it out, on a
// display of the phone's scale: an emulated scale (Playwright's
// deviceScaleFactor) would lay the page out in CSS pixels and resample it.
async function asPhone(page, phone) {
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setDeviceMetricsOverride',
    { width: phone.width, height: phone.height, deviceScaleFactor: 0, mobile: true });
  await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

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
} finally {
  server.close();
}
finish();
