// The browser edition's figures: the download size, page load to first frame, the step timer
// inside the page, and the CPU the browser's processes take in a 4-player round. A line for each
// as it is measured, then all of them as one table against their targets (which
// scripts/bench-web.sh keeps in docs/benchmarks.md).
// Usage: node bench.mjs TEST_SITE_FOLDER [SHIPPED_SITE_FOLDER]: the tests' page is timed (the
// probe and the page's times are its test hooks), the shipped page's files are weighed.
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { launch, openPage } from './lib.mjs';

const site = process.argv[2];
const shipped = process.argv[3] || site;
const runs = Number(process.env.RUNS || 5);

// The table's rows: what, measured, target, and whether it was met (null: no target).
const rows = [];
const verdict = (met) => (met === null ? '' : met ? 'met' : 'MISSED');

const gz = (f) => gzipSync(readFileSync(`${shipped}/${f}`), { level: 9 }).length;
const wasm = gz('vandrel.wasm');
const js = gz('vandrel.js');
console.log(`size: vandrel.wasm ${wasm} B + vandrel.js ${js} B gzipped = ${((wasm + js) / 1024).toFixed(0)} KiB (target under 1 MB, sounds excluded)`);
rows.push(['`.wasm` + `.js` gzipped (sounds excluded)',
  `${((wasm + js) / 1024).toFixed(0)} KiB (${(wasm / 1024).toFixed(0)} + ${(js / 1024).toFixed(0)})`,
  'under 1 MB', wasm + js < 1024 * 1024]);

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Load to first frame: a fresh browser each time, the click as soon as the page can take it.
const ready = [];
const first = [];
const afterClick = [];
for (let i = 0; i < runs; ++i) {
  const b = await launch(site);
  const { page } = await openPage(b);
  await page.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
  await page.click('#start');
  await page.waitForFunction(() => Module.vandrelTest.firstFrameMs !== undefined, null, { timeout: 30000 });
  const t = await page.evaluate(() => ({
    ready: Module.vandrelTest.readyMs, start: Module.vandrelTest.startMs, first: Module.vandrelTest.firstFrameMs,
  }));
  ready.push(t.ready);
  first.push(t.first);
  afterClick.push(t.first - t.start);
  await b.close();
}
console.log(`load: ready for the click after ${median(ready).toFixed(0)} ms, first frame ${median(first).toFixed(0)} ms after navigation (median of ${runs}; all: ${first.map((v) => v.toFixed(0)).join(', ')}) (target under 1 s); the click's own handling to the first frame ${median(afterClick).toFixed(0)} ms`);
rows.push([`page load to first frame (median of ${runs})`,
  `${median(first).toFixed(0)} ms (runs ${Math.min(...first).toFixed(0)} to ${Math.max(...first).toFixed(0)}): the page ready for the click at ${median(ready).toFixed(0)} ms, the click's handling to the first frame ${median(afterClick).toFixed(0)} ms`,
  'under 1 s', median(first) < 1000]);

// CPU time (ticks) of every process under the browser started with this profile.
const hz = 100;
function browserTicks(profile) {
  const procs = [];
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      procs.push({ pid: Number(pid), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), mine: cmd.includes(profile) });
    } catch {
      // gone meanwhile
    }
  }
  const inTree = new Set(procs.filter((p) => p.mine).map((p) => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) if (!inTree.has(p.pid) && inTree.has(p.ppid)) { inTree.add(p.pid); grew = true; }
  }
  return procs.filter((p) => inTree.has(p.pid)).reduce((s, p) => s + p.ticks, 0);
}

// The CPU of the browser's processes over ms while the page at query runs.
async function cpuOver(b, ms) {
  const t0 = browserTicks(b.profile);
  const w0 = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  return ((browserTicks(b.profile) - t0) / hz) / ((Date.now() - w0) / 1000);
}

// The browser's own floor: a canvas changed once per display refresh, and a bare 5 ms timer.
const floor = {};
for (const mode of ['frames', 'timer']) {
  const fb = await launch(new URL('./floor', import.meta.url).pathname);
  await openPage(fb, `?${mode}`);
  await new Promise((r) => setTimeout(r, 1500));
  floor[mode] = await cpuOver(fb, 8000);
  await fb.close();
}

const b = await launch(site);
const { page } = await openPage(b, '?probe');
await page.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
await page.click('#start');
await new Promise((r) => setTimeout(r, 1500));
const cpu = await cpuOver(b, 8000);
await page.waitForFunction(() => Module.vandrelTest.probeResult, null, { timeout: 30000 });
const p = await page.evaluate(() => Module.vandrelTest.probeResult);
await b.close();
console.log(`step timer at 5 ms in the page: ${p.stepsPerSecond.toFixed(2)} steps/s (${(100 * (p.stepsPerSecond - 200) / 200).toFixed(2)} % off) over ${p.steps} steps (target 200 +- 0.5 %)`);
console.log(`step lateness p50 / p99 / max: ${p.p50Us.toFixed(0)} / ${p.p99Us.toFixed(0)} / ${p.maxUs.toFixed(0)} us (target p99 under 4000 us)`);
console.log(`CPU of the browser's processes in a 4-player round: ${(100 * cpu).toFixed(1)} % of a core (target under 15 %)`);
console.log(`the browser's own floor here: a canvas changed once per display refresh ${(100 * floor.frames).toFixed(1)} %, a bare 5 ms timer ${(100 * floor.timer).toFixed(1)} % of a core`);
const off = (100 * Math.abs(p.stepsPerSecond - 200)) / 200;
rows.push(['step timer at 5 ms, inside the page',
  `${p.stepsPerSecond.toFixed(2)} steps/s (${off.toFixed(2)} % off) over ${p.steps} steps`,
  '200 +- 0.5 %', off < 0.5]);
rows.push(['step lateness p50 / p99 (max)',
  `${(p.p50Us / 1000).toFixed(1)} / ${(p.p99Us / 1000).toFixed(1)} ms (${(p.maxUs / 1000).toFixed(1)} ms)`,
  'p99 under 4 ms', p.p99Us < 4000]);
rows.push(["CPU of the browser's processes, 4-player round", `${(100 * cpu).toFixed(1)} % of a core`,
  'under 15 %', cpu < 0.15]);
rows.push(["the browser's own floor: a canvas changed every refresh / a bare 5 ms timer",
  `${(100 * floor.frames).toFixed(1)} % / ${(100 * floor.timer).toFixed(1)} % of a core`, '', null]);

console.log('\n| what | measured | target | |\n|---|---|---|---|');
for (const [what, measured, target, met] of rows) console.log(`| ${what} | ${measured} | ${target} | ${verdict(met)} |`);
