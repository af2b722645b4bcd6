// The downloaded zip, unpacked and opened from the disk:
//   node zip_test.mjs WEB_BUILD CPACK WEB_FRAMES
// CPack packs the web build as `make package` does; the page opens as a
// file:// URL, GO shows the exact frames, one tick per browser frame.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openPage } from './browser.mjs';
import { check, finish, expectedHashes, waitForBrowserFrames } from './checks.mjs';

const [build, cpack, webFrames] = process.argv.slice(2);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-zip-'));

const browser = await launch();
try {
  execFileSync(cpack, ['--config', path.join(build, 'CPackConfig.cmake'), '-B', folder], { stdio: 'ignore' });
  const zip = fs.readdirSync(folder).find((name) => name.endsWith('-web.zip'));
  const size = fs.statSync(path.join(folder, zip)).size;
  check(size <= 150 * 1000, `the zip is ${size} bytes, at most 150 KB`);
  execFileSync('python3', ['-m', 'zipfile', '-e', path.join(folder, zip), folder]);
  const unpacked = path.join(folder, zip.replace(/\.zip$/, ''));
  // What make serve-web serves, and what the zip carries: the page's files
  // and nothing of the build.
  const files = ['index.html', 'manifest.webmanifest', 'page.js', 'sw.js', 'velmora.js', 'velmora.svg'];
  const served = fs.readdirSync(path.join(build, 'page')).sort();
  check(served.join() === files.join(), "the page's folder holds the page's files alone", served.join());
  const packed = fs.readdirSync(unpacked).sort();
  check(packed.join() === ['README.txt', ...files].sort().join(), "the zip holds the page's files and its README", packed.join());
  const readme = fs.readFileSync(path.join(unpacked, 'README.txt'), 'utf8');
  check(/Open index\.html in a browser/.test(readme), 'the README says to open index.html');

  const { page, problems } = await openPage(browser, pathToFileURL(path.join(unpacked, 'index.html')).href,
    { viewport: { width: 641, height: 401 }, deviceScaleFactor: 1, locale: 'en-US' });
  check(await page.evaluate(() => document.activeElement && document.activeElement.id) === 'textBox1',
    'from the disk, the page starts with the step box focused');
  await page.click('#buttonGO');
  await waitForBrowserFrames(page, 34);
  const run = await page.evaluate(() => ({ frames: [...velmoraRecord.frames], puts: [...velmoraRecord.puts] }));
  const canvas = await page.evaluate(() => [document.getElementById('pictureBox1').width, document.getElementById('pictureBox1').height]);
  // The last frame may have begun before its tick was recorded.
  const firstTick = run.puts.length ? run.puts[0].frame : Infinity;
  const frames = run.frames.filter((time) => time >= firstTick).slice(0, -1);
  const perFrame = frames.map((time) => run.puts.filter((put) => put.frame === time).length);
  check(frames.length >= 30 && perFrame.every((n) => n === 1), 'one new tick in every browser frame',
    `${frames.length} frames, ticks per frame ${perFrame.join('')}`);
  const expected = expectedHashes(webFrames, canvas[0], canvas[1], 0.01, run.puts.length);
  const wrong = run.puts.findIndex((put, i) => put.hash !== expected[i]);
  check(wrong === -1, `all ${run.puts.length} frames equal the native painter's`, `tick ${wrong} differs`);
  check(problems.length === 0, 'no console error or warning and no failed request', problems.join('; '));
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
finish();
