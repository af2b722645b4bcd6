// The page tests' verdicts: each check prints one line, and the test fails
// when any of them did. And the checks that more than one of them makes.

import { execFileSync } from 'node:child_process';

let failures = 0;

export function check(condition, what, detail = '') {
  console.log(`${condition ? 'ok    ' : 'FAILED'}  ${what}${detail && !condition ? ': ' + detail : ''}`);
  if (!condition) ++failures;
}

export function finish() {
  console.log(failures === 0 ? 'all checks passed' : `${failures} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
}

// Waits until `count` browser frames have begun since the last click: the
// pace checks judge frames, and a busy machine gives fewer of them a second.
// Gives up after `limitMs`, leaving the check to say how many came.
export async function waitForBrowserFrames(page, count, limitMs = 60000) {
  const sinceClick = () => page.evaluate(() => velmoraRecord.frames.length - velmoraRecord.clicks.at(-1));
  const end = Date.now() + limitMs;
  while (await sinceClick() < count && Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The hashes of the first `ticks` frames the page must show on a canvas of
// width x height at this step, from the native painter.
export function expectedHashes(webFrames, width, height, step, ticks) {
  return execFileSync(webFrames, [String(width), String(height), String(step), String(ticks)], { encoding: 'utf8' })
    .trim().split('\n');
}

// The hash of the frame the page must show at tick `ticks` (from 1).
export function lastHash(webFrames, width, height, step, ticks) {
  return execFileSync(webFrames, [String(width), String(height), String(step), String(ticks), 'last'], { encoding: 'utf8' })
    .trim();
}

// The note is whole, and keeps the design's gap, scaled as the controls are
// by the page's font, from the row and the page's edges: beside Close, level
// with it, where its line fits, otherwise wrapped under the buttons.
export async function notePlacement(page, beside) {
  // The browser sends a resize event before its next frame's callbacks.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  const placed = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const probe = document.createElement('span');
    probe.textContent = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
    probe.style.position = 'absolute';
    probe.style.whiteSpace = 'nowrap';
    document.body.appendChild(probe);
    const fontWidth = probe.getBoundingClientRect().width / 52;
    probe.remove();
    const n = document.getElementById('labelNote');
    return {
      gap: Math.round(12 * fontWidth / 6), close: box('buttonClose').toJSON(), note: box('labelNote').toJSON(),
      clientWidth: document.documentElement.clientWidth,
      whole: n.scrollWidth <= n.clientWidth && n.scrollHeight <= n.clientHeight,
    };
  });
  const { gap, close, note, clientWidth } = placed;
  const where = beside
    ? note.left === close.right + gap && note.top === close.top && note.height === close.height
    : note.left === gap && note.top === close.bottom + gap && note.right === clientWidth - gap;
  check(where && placed.whole, `at ${clientWidth} CSS pixels the note is whole, ${beside ? 'beside Close' : 'wrapped under the buttons'}`,
    JSON.stringify(placed));
}
