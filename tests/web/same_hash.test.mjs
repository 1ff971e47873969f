// The desktop and the browser compute the same round: 200 random rounds' replay files, written
// natively, ridden again by the desktop game (`vandrel --verify-replay`, GCC) and by the
// browser build's verifier (Emscripten, WebAssembly, in Node), give the same final hash, file
// by file, and each the hash the file holds.
// VANDREL_RANDOM_REPLAYS: the native random_replays tool; VANDREL_NATIVE_GAME: the desktop game;
// VANDREL_WASM_VERIFY: the browser build's vandrel_verify.js.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const randomReplays = process.env.VANDREL_RANDOM_REPLAYS || join(sourceDir, 'build/random_replays');
const nativeGame = process.env.VANDREL_NATIVE_GAME || join(sourceDir, 'build/vandrel');
const wasmVerify = process.env.VANDREL_WASM_VERIFY || join(sourceDir, 'build-web-test/vandrel_verify.js');

const kRounds = 200;

// "FILE: final hash H, matches; ..." for each file, as a map from file to hash, with whether it
// matched the stored one.
function hashes(output) {
  const found = new Map();
  for (const line of output.split('\n')) {
    const m = /^(.*\.vrp): final hash ([0-9a-f]{16}), (matches|DIFFERS)/.exec(line);
    if (m) found.set(m[1], { hash: m[2], matches: m[3] === 'matches' });
  }
  return found;
}

// Runs a verifier; its output whatever its exit status (a mismatch exits 1).
function verify(command, args) {
  try {
    return execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 24 });
  } catch (e) {
    if (typeof e.stdout === 'string' && e.stdout) return e.stdout;
    throw e;
  }
}

test('200 random rounds end with the same hash natively and in WebAssembly', () => {
  const folder = mkdtempSync(join(tmpdir(), 'vandrel-same-hash-'));
  try {
    execFileSync(randomReplays, [folder, '--rounds', String(kRounds)]);
    const files = readdirSync(folder).filter((f) => f.endsWith('.vrp')).sort().map((f) => join(folder, f));
    assert.equal(files.length, kRounds);
    const native = hashes(verify(nativeGame, ['--verify-replay', ...files]));
    const wasm = hashes(verify(process.execPath, [wasmVerify, ...files]));
    assert.equal(native.size, kRounds, 'the desktop game verified every file');
    assert.equal(wasm.size, kRounds, 'the WebAssembly verifier verified every file');
    const differ = files.filter((f) => native.get(f).hash !== wasm.get(f).hash);
    assert.deepEqual(differ, [], 'files whose rounds end differently in the two builds');
    const unmatched = files.filter((f) => !native.get(f).matches || !wasm.get(f).matches);
    assert.deepEqual(unmatched, [], 'files whose stored hash was not reached');
    assert.ok(new Set([...native.values()].map((v) => v.hash)).size > kRounds * 0.9, 'the rounds differ');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
