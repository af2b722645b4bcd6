// The page tests' verdicts: each check prints one line, and the test fails
// when any of them did.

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

// The hashes of the first `ticks` frames the page must show on a canvas of
// width x height at this step, from the native painter.
export function expectedHashes(webFrames, width, height, step, ticks) {
  return execFileSync(webFrames, [String(width), String(height), String(step), String(ticks)], { encoding: 'utf8' })
    .trim().split('\n');
}
