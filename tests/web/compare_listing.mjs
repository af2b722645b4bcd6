// The WebAssembly core under Node equals the native one:
//   node compare_listing.mjs NODE_PROGRAM NATIVE_PROGRAM
// runs both listings (every frame and phase of the shared table of cases,
// and the step reader's answers) and compares them line by line.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [webProgram, nativeProgram] = process.argv.slice(2);
const options = { encoding: 'utf8', maxBuffer: 1 << 30 };
// The web program's output goes to a file: Node ends the program before a
// pipe has taken all of it.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'web-listing-'));
const file = path.join(folder, 'listing.txt');
const output = fs.openSync(file, 'w');
execFileSync(process.execPath, [webProgram], { stdio: ['ignore', output, 'inherit'] });
fs.closeSync(output);
const web = fs.readFileSync(file, 'utf8').split('\n');
fs.rmSync(folder, { recursive: true });
const native = execFileSync(nativeProgram, [], options).split('\n');

let differing = 0;
for (let i = 0; i < Math.min(web.length, native.length); ++i) {
  if (web[i] !== native[i] && ++differing <= 10) {
    console.log(`FAILED  line ${i + 1}\n  native: ${native[i]}\n  web:    ${web[i]}`);
  }
}
if (web.length !== native.length) {
  console.log(`FAILED  ${native.length} lines native, ${web.length} from the web build`);
  process.exit(1);
}
if (differing !== 0) {
  console.log(`FAILED  ${differing} of ${native.length} lines differ`);
  process.exit(1);
}
console.log(`ok      ${native.length} lines, every frame, phase and step text equal`);
