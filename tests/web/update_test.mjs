// A new version of the page on an ordinary static server:
//   node update_test.mjs PAGE PORT chromium|firefox
// Python's http.server, as the zip's README suggests, serves a copy of the
// page whose files are dated two days back, as a deploy of an earlier build
// leaves them: it sends Last-Modified and no Cache-Control, so the browser's
// HTTP cache may hold the files fresh for hours. After the first visit each
// kind of visit follows a deploy of its own, and must run that version; with
// the server gone, the last one still runs from the service worker's copies.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { launchWithProfile, openInContext } from './browser.mjs';
import { check, finish } from './checks.mjs';
import { skipWithoutFirefox, launchFirefox, openFirefoxPage, sleep } from './firefox.mjs';

const [folder, port, engine] = process.argv.slice(2);
if (engine === 'firefox') skipWithoutFirefox();
const url = `http://127.0.0.1:${port}/`;

const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-update-'));
fs.cpSync(folder, copy, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-profile-'));
const twoDaysAgo = Date.now() / 1000 - 2 * 24 * 3600;
for (const file of fs.readdirSync(copy)) fs.utimesSync(path.join(copy, file), twoDaysAgo, twoDaysAgo);

// Deploy `version`: page.js and index.html each say which version they
// are, dated `version` hours after the first build, still in the past.
const pageScript = fs.readFileSync(path.join(copy, 'page.js'), 'utf8');
const pageHtml = fs.readFileSync(path.join(copy, 'index.html'), 'utf8');
function deploy(version) {
  const date = twoDaysAgo + version * 3600;
  fs.writeFileSync(path.join(copy, 'page.js'), `${pageScript}\nwindow.velmoraScriptVersion = ${version};\n`);
  fs.writeFileSync(path.join(copy, 'index.html'),
    pageHtml.replace('<title>', `<meta name="version" content="${version}">\n<title>`));
  for (const file of ['page.js', 'index.html']) fs.utimesSync(path.join(copy, file), date, date);
}

// The server's log: one line per request it answered.
let requests = [];
async function startServer() {
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', copy, port],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  server.stderr.setEncoding('utf8');
  server.stderr.on('data', (text) => { requests.push(...text.split('\n').filter((line) => line.includes('"GET '))); });
  for (let tries = 0; ; ++tries) {
    const open = await new Promise((resolve) => {
      const socket = net.connect(Number(port), '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (open) return server;
    if (tries === 100 || server.exitCode !== null) throw new Error('http.server did not start');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function stop(server) {
  const exited = new Promise((resolve) => server.once('exit', resolve));
  server.kill();
  await exited;
}

// Which version the page runs: its script's and its document's, and GO
// brings ticks.
async function running(page) {
  await page.waitForSelector('#buttonGO');
  const version = await page.evaluate(() => ({
    script: window.velmoraScriptVersion ?? 0,
    page: Number(document.querySelector('meta[name=version]')?.content ?? 0),
  }));
  const before = await page.evaluate(() => velmoraRecord.puts.length);
  await page.click('#buttonGO');
  let ticks = 0;
  for (let waited = 0; ticks <= 5 && waited < 5000; waited += 100) {
    await sleep(100);
    ticks = await page.evaluate(() => velmoraRecord.puts.length) - before;
  }
  return { ...version, runs: ticks > 5 };
}

// The browser, with a profile of its own as a user's, and how it opens the
// page in its first tab or a new one.
const browser = engine === 'firefox'
  ? await launchFirefox({ profile })
  : await launchWithProfile(profile);
const open = (newTab) => (engine === 'firefox'
  ? openFirefoxPage(browser, url, false, newTab)
  : openInContext(browser, url, false));

let server = await startServer();
const problems = [];
try {
  const first = await open(false);
  problems.push(first.problems);
  let page = first.page;
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller
    || new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve))));
  const firstRun = await running(page);
  check(firstRun.script === 0 && firstRun.runs, 'the first visit runs the page');

  const visits = [
    { name: 'a reload', visit: async () => { await page.reload(); } },
    { name: 'a second reload', visit: async () => { await page.reload(); } },
    { name: 'a new tab', visit: async () => {
      const opened = await open(true);
      problems.push(opened.problems);
      await page.close();
      page = opened.page;
    } },
    { name: 'a typed visit', visit: async () => { await page.goto(url); } },
  ];
  for (const [index, { name, visit }] of visits.entries()) {
    const version = index + 1;
    deploy(version);
    requests = [];
    await visit();
    const shown = await running(page);
    const asked = requests.filter((line) => line.includes('/page.js'));
    check(shown.script === version && shown.page === version && shown.runs,
      `${name} after deploying version ${version} runs it`,
      `${JSON.stringify(shown)}; page.js asked for: ${asked.join(' | ') || 'never'}`);
  }

  // With the server gone, the last version is the one kept.
  await stop(server);
  await page.reload();
  const offline = await running(page);
  check(offline.script === visits.length && offline.page === visits.length && offline.runs,
    'with the server gone, the last version deployed runs', JSON.stringify(offline));
  const all = problems.flat();
  check(all.length === 0, 'no console error or warning and no failed request', all.join('; '));
} finally {
  await browser.close();
  if (server.exitCode === null && server.signalCode === null) await stop(server);
  fs.rmSync(copy, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
finish();
