// The web program in Debian's Firefox ESR, headless, driven by puppeteer-core
// over WebDriver BiDi: the browser, and a page that records what the
// program does at each browser frame, as browser.mjs does for Chromium.

import fs from 'node:fs';
import puppeteer from 'puppeteer-core';
import { recorder } from './browser.mjs';

const executable = process.env.VELMORA_FIREFOX || '/usr/bin/firefox-esr';

// Ends the test as skipped (ctest's code 77), saying why, where the browser
// is not installed.
export function skipWithoutFirefox() {
  if (fs.existsSync(executable)) return;
  console.log(`SKIPPED: Firefox is not installed at ${executable} (Debian's firefox-esr; VELMORA_FIREFOX names another)`);
  process.exit(77);
}

// `ratio` device pixels per CSS pixel, as Firefox lays the page out on a
// display of that scale, in a window of width x height CSS pixels; the
// browser's profile in `profile`, where given, as a user's is; pages asked
// for in the language of `locale`.
export async function launchFirefox({ ratio = 1, width = 641, height = 401, profile, locale = 'en-US' } = {}) {
  return puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: executable, headless: true,
    defaultViewport: null, userDataDir: profile,
    args: [`--width=${width}`, `--height=${height}`],
    extraPrefsFirefox: { 'layout.css.devPixelsPerPx': String(ratio), 'intl.accept_languages': locale, 'layout.frame_rate': 60 },
  });
}

// The program at `url` in the browser's first tab, or with `newTab` in a
// new one, with the recorder; collects console errors and warnings, page
// errors and failed requests. (Firefox runs a tab in the background at a few
// frames a second: the tab a test watches is the one in front.)
export async function openFirefoxPage(browser, url, hashPixels = true, newTab = false) {
  const page = newTab ? await browser.newPage() : (await browser.pages())[0];
  const problems = [];
  page.on('console', (message) => {
    if (['error', 'warn', 'warning'].includes(message.type())) problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
  page.on('response', (response) => { if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`); });
  await page.evaluateOnNewDocument(recorder, hashPixels);
  await page.goto(url);
  await page.waitForSelector('#buttonClose');
  return { page, problems };
}

export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
