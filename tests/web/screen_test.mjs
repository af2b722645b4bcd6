// What reaches the screen at a display's scale, for windows of odd sizes:
//   node screen_test.mjs PAGE WEB_FRAMES PORT RATIO
// after GO, every device pixel below the row of controls is the native
// painter's frame, in the three colours only. PAGE is the web build's page
// folder, WEB_FRAMES the native program that hashes the frames.

import { serve, launch, openPage, screenshot, strayColour, hashRows } from './browser.mjs';
import { check, finish, lastHash } from './checks.mjs';

const [folder, webFrames, port, ratio] = process.argv.slice(2);

// Window sizes in CSS pixels: odd, so that at a fractional scale the page's
// edges fall between device pixels.
const windows = [[557, 361], [641, 401], [1023, 767], [1279, 719]];

// Runs one after another in each window, each from a GO of its own on the
// last one's canvas: the default step, and steps that move the dots far
// from one tick to the next, for long enough that a copy which misses a
// place a dot left keeps it on the screen.
const runs = [{ step: '0.01', ms: 300 }, { step: '0.37', ms: 1000 }, { step: '-0.9', ms: 1000 }];

const server = await serve(folder, Number(port));
try {
  for (const [width, height] of windows) {
    const browser = await launch({ ratio: Number(ratio), width, height });
    try {
      const { page, problems } = await openPage(browser, `http://127.0.0.1:${port}/`, { viewport: null, locale: 'en-US' }, false);
      for (const { step, ms } of runs) {
        await page.fill('#textBox1', step);
        const before = await page.evaluate(() => velmoraRecord.puts.length);
        await page.click('#buttonGO');
        await page.waitForTimeout(ms);
        // An edit stops the run on its last frame.
        await page.click('#textBox1');
        await page.keyboard.press('End');
        await page.keyboard.type('5');
        await page.waitForTimeout(100);
        const ticks = await page.evaluate(() => velmoraRecord.puts.length) - before;
        const rowBottom = await page.evaluate(() => Math.round(
          Math.max(...['label1', 'textBox1', 'buttonGO', 'buttonClose'].map((id) => document.getElementById(id).getBoundingClientRect().bottom))
          * devicePixelRatio));
        const shot = await screenshot(page);
        const size = `${shot.width} x ${shot.height - rowBottom}`;
        const where = `scale ${ratio}, window ${width} x ${height}, step ${step}: below the row, ${size} device pixels`;
        // The native frame holds the three colours only: the later runs'
        // exact frames say as much.
        if (step === runs[0].step) {
          const stray = strayColour(shot, rowBottom);
          check(stray === null, `${where} in the three colours`, JSON.stringify(stray));
        }
        const expected = ticks > 0 ? lastHash(webFrames, shot.width, shot.height - rowBottom, step, ticks) : '';
        check(hashRows(shot, rowBottom) === expected, `${where} are frame ${ticks} pixel for pixel`);
      }
      check(problems.length === 0, `scale ${ratio}, window ${width} x ${height}: no console error or warning and no failed request`,
        problems.join('; '));
    } finally {
      await browser.close();
    }
  }
} finally {
  server.close();
}
finish();
