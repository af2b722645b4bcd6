// The page served over HTTP as an installable app that works offline:
//   node offline_test.mjs PAGE PORT
// the manifest as the browser reads it, the icon, a second visit with no
// network and no server, and a new version on the next visit.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launchWithProfile, openInContext } from './browser.mjs';
import { check, finish } from './checks.mjs';

const [folder, port] = process.argv.slice(2);
const url = `http://127.0.0.1:${port}/`;

// A copy of the page, which the test can turn into a new version.
const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-offline-'));
fs.cpSync(folder, copy, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-profile-'));

async function stop(server) {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
}

// The program runs: GO brings ticks.
async function runs(page) {
  await page.waitForSelector('#buttonGO');
  const before = await page.evaluate(() => velmoraRecord.puts.length);
  await page.click('#buttonGO');
  await page.waitForTimeout(300);
  return await page.evaluate(() => velmoraRecord.puts.length) > before + 5;
}

let server = await serve(copy, Number(port));
const context = await launchWithProfile(profile);
try {
  const { page, problems } = await openInContext(context, url, false);
  // The service worker has kept the files once it controls the page.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller
    || new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve))));
  check(await page.evaluate(() => caches.open('velmora').then((cache) => cache.keys()).then((keys) => keys.length)) >= 6,
    'the service worker keeps the page\'s files');

  const session = await context.newCDPSession(page);
  const manifest = await session.send('Page.getAppManifest');
  const parsed = JSON.parse(manifest.data || '{}');
  check(manifest.errors.length === 0 && parsed.name === 'Velmora' && parsed.start_url === './' && parsed.display === 'standalone',
    'the manifest reads without an error: name, start URL, display', JSON.stringify(manifest.errors) + ' ' + manifest.data);
  const installability = await session.send('Page.getInstallabilityErrors');
  check(installability.installabilityErrors.length === 0, 'the browser can install the page',
    JSON.stringify(installability.installabilityErrors));
  const icon = await page.evaluate(async (src) => {
    const image = new Image();
    image.src = src;
    await image.decode();
    return { width: image.naturalWidth, height: image.naturalHeight };
  }, new URL(parsed.icons[0].src, url).href);
  check(parsed.icons.length === 1 && parsed.icons[0].sizes === 'any' && icon.width === 256 && icon.height === 256,
    "the manifest's icon loads: the program's scalable icon", JSON.stringify({ icons: parsed.icons, icon }));

  // Second visit: no network, no server.
  await stop(server);
  await context.setOffline(true);
  await page.reload();
  check(await runs(page), 'offline, the page reloads and runs');
  await context.setOffline(false);

  // A new version is served: the next visit shows it, and keeps it for
  // the visits after that.
  fs.writeFileSync(path.join(copy, 'index.html'),
    fs.readFileSync(path.join(copy, 'index.html'), 'utf8').replace('<title>', '<meta name="version" content="next">\n<title>'));
  server = await serve(copy, Number(port));
  await page.reload();
  const version = () => page.evaluate(() => document.querySelector('meta[name=version]') !== null);
  check(await version() && await runs(page), 'the next visit shows the new version');
  await stop(server);
  await context.setOffline(true);
  await page.reload();
  check(await version() && await runs(page), 'offline, the new version is the one kept');
  check(problems.length === 0, 'no console error or warning and no failed request', problems.join('; '));
} finally {
  await context.close();
  if (server.listening) await stop(server);
  fs.rmSync(copy, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
finish();
