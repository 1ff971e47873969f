// The browser edition's figures: the download size, page load to first frame, the step timer
// inside the page, the CPU the browser's processes take in a 4-player round and in the waiting
// start menu against the browser's own floor measured in the same run, a sound's play call to its
// first sample, and a key to its turn on the canvas. A line for each as it is measured, then all
// of them as one table against their targets (which scripts/bench-web.sh keeps in
// docs/benchmarks.md).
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const pct = (v) => `${(100 * v).toFixed(1)} %`;
const percentile = (v, q) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(q * v.length))];

// The browser's own floor: a canvas changed once per display refresh (with a sound looping, as in
// a round, and without), a bare 5 ms timer, and a page doing nothing; and two of them listening
// for pads as the game does, for the browser's own polling of them.
async function floorCpu(query) {
  const fb = await launch(new URL('./floor', import.meta.url).pathname);
  const { page } = await openPage(fb, query);
  await page.mouse.click(10, 10);  // the sound starts at a click
  await sleep(1500);
  const cpu = await cpuOver(fb, 8000);
  await fb.close();
  return cpu;
}

// Four-player rounds (the test page's probe, which also times the steps), and the start menu
// waiting once the startup sound is over.
async function roundCpu() {
  const b = await launch(site);
  const { page } = await openPage(b, '?probe');
  await page.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
  await page.click('#start');
  await sleep(1500);
  const cpu = await cpuOver(b, 8000);
  await page.waitForFunction(() => Module.vandrelTest.probeResult, null, { timeout: 30000 });
  const probe = await page.evaluate(() => Module.vandrelTest.probeResult);
  await b.close();
  return { cpu, probe };
}
async function menuCpuOnce() {
  const mb = await launch(site);
  const { page } = await openPage(mb);
  await page.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
  await page.click('#start');
  await sleep(5000);
  const cpu = await cpuOver(mb, 8000);
  await mb.close();
  return cpu;
}

// One 8 s sample of a page's CPU varies by several points of a core from one launch to the next,
// so each figure is the median of CPU_RUNS samples, the game's and its floors' taken in turn, and
// a difference is the median of the differences within each turn.
const cpuRuns = Number(process.env.CPU_RUNS || 3);
const samples = { frames: [], timer: [], framesSound: [], idle: [], framesSoundPads: [], idlePads: [], round: [], menu: [] };
let p;
for (let i = 0; i < cpuRuns; ++i) {
  if (i === 0) {
    samples.frames.push(await floorCpu('?frames'));
    samples.timer.push(await floorCpu('?timer'));
  }
  samples.framesSound.push(await floorCpu('?frames&sound'));
  samples.framesSoundPads.push(await floorCpu('?frames&sound&pads'));
  const round = await roundCpu();
  samples.round.push(round.cpu);
  p = round.probe;
  samples.idle.push(await floorCpu(''));
  samples.idlePads.push(await floorCpu('?pads'));
  samples.menu.push(await menuCpuOnce());
}
const floor = Object.fromEntries(Object.entries(samples).map(([k, v]) => [k, median(v)]));
const cpu = floor.round;
const menuCpu = floor.menu;
const diff = (a, b) => median(samples[a].map((v, i) => v - samples[b][i]));
const roundLessFloor = diff('round', 'framesSound');
const menuLessIdle = diff('menu', 'idle');

// Then the pointer onto a start menu item and off it every 1.5 s, each hover sound timed from its
// play call to its first sample out.
// The start menu waiting, once the startup sound is over; then the pointer onto an item and off
// it every 1.5 s, each hover sound timed from its play call to its first sample out.
const mb = await launch(site);
const { page: menu } = await openPage(mb);
await menu.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
await menu.click('#start');
await sleep(5000);
const at = async (x, y) => {
  const r = await menu.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  await menu.mouse.move(r.left + ((x + 0.5) * r.width) / 800, r.top + ((y + 0.5) * r.height) / 600);
};
const heardBefore = await menu.evaluate(() => Module.vandrelTest.soundDelays.length);
for (let i = 0; i < 8; ++i) {
  await at(323, 238);  // "Start SinglePlayer Game"
  await sleep(200);
  await at(180, 210);  // the panel beside it
  await sleep(1300);
}
const delays = (await menu.evaluate(() => Module.vandrelTest.soundDelays)).slice(heardBefore);
await mb.close();

// Key to canvas: one rider at speed 5; a key held at a random moment is timed from its event to
// the display refresh that draws the rider's turn. Up when it rides sideways, else Right: a
// staircase that lasts.
const kb = await launch(site);
const { page: keys } = await openPage(kb, '?probe=keys');
await keys.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
await keys.click('#start');
await sleep(1500);
await keys.evaluate(() => {
  const test = Module.vandrelTest;
  // The direction before the key, noted by the benchmark: the key's own handling may already
  // take a step that was due, before any other listener hears of the key.
  const k2c = window.keyToCanvas = { samples: [], pending: null, before: 0 };
  window.addEventListener('keydown', (e) => {
    if (!e.repeat) k2c.pending = { t: e.timeStamp, direction: k2c.before };
  }, true);
  // The canvas's draws are counted: the first draw after the turn is the turn on the canvas.
  let frames = test.frames;
  Object.defineProperty(test, 'frames', {
    get: () => frames,
    set: (v) => {
      frames = v;
      const pending = k2c.pending;
      if (pending && test.direction(1) !== pending.direction) {
        k2c.samples.push(performance.now() - pending.t);
        k2c.pending = null;
      }
    },
  });
});
const kSamples = Number(process.env.KEY_SAMPLES || 150);
for (let i = 0; i < kSamples; ++i) {
  await sleep(20 + Math.random() * 40);
  const [n, direction] = await keys.evaluate(() => {
    window.keyToCanvas.before = Module.vandrelTest.direction(1);
    return [window.keyToCanvas.samples.length, window.keyToCanvas.before];
  });
  const key = direction === 4 ? 'ArrowRight' : 'ArrowUp';
  await keys.keyboard.down(key);
  await keys.waitForFunction((m) => window.keyToCanvas.samples.length > m, n, { timeout: 2000 }).catch(() => {});
  await keys.keyboard.up(key);
  await keys.evaluate(() => { window.keyToCanvas.pending = null; });
}
const k2c = await keys.evaluate(() => window.keyToCanvas.samples);
await kb.close();

console.log(`step timer at 5 ms in the page: ${p.stepsPerSecond.toFixed(2)} steps/s (${(100 * (p.stepsPerSecond - 200) / 200).toFixed(2)} % off) over ${p.steps} steps (target 200 +- 0.5 %)`);
console.log(`step lateness p50 / p99 / max: ${p.p50Us.toFixed(0)} / ${p.p99Us.toFixed(0)} / ${p.maxUs.toFixed(0)} us`);
console.log(`CPU of the browser's processes in a 4-player round: ${pct(cpu)} of a core; the floor (a canvas changed every refresh, a sound looping) ${pct(floor.framesSound)}; the difference ${pct(roundLessFloor)} (target under 5 %; medians of ${cpuRuns})`);
console.log(`the waiting start menu: ${pct(menuCpu)} of a core; an idle page ${pct(floor.idle)}; the difference ${pct(menuLessIdle)} (target under 1 %; medians of ${cpuRuns})`);
console.log(`the floor's parts: a canvas changed every refresh ${pct(floor.frames)}, with a sound looping ${pct(floor.framesSound)}, a bare 5 ms timer ${pct(floor.timer)}, an idle page ${pct(floor.idle)}`);
console.log(`a sound's play call to its first sample, in the menu: p50 ${percentile(delays, 0.5).toFixed(1)} ms, max ${Math.max(...delays).toFixed(1)} ms over ${delays.length} sounds`);
console.log(`key to its turn on the canvas: p50 ${percentile(k2c, 0.5).toFixed(1)} ms, p99 ${percentile(k2c, 0.99).toFixed(1)} ms over ${k2c.length} turns`);
const off = (100 * Math.abs(p.stepsPerSecond - 200)) / 200;
rows.push(['step timer at 5 ms, inside the page',
  `${p.stepsPerSecond.toFixed(2)} steps/s (${off.toFixed(2)} % off) over ${p.steps} steps`,
  '200 +- 0.5 %', off < 0.5]);
rows.push(['step lateness p50 / p99 (max)',
  `${(p.p50Us / 1000).toFixed(1)} / ${(p.p99Us / 1000).toFixed(1)} ms (${(p.maxUs / 1000).toFixed(1)} ms)`, '', null]);
rows.push(["CPU of the browser's processes, 4-player round, less the floor (a canvas changed every refresh, a sound looping)",
  `${pct(cpu)} - ${pct(floor.framesSound)}: ${pct(roundLessFloor)} of a core (medians of ${cpuRuns} turns; the differences ${samples.round.map((v, i) => pct(v - samples.framesSound[i])).join(', ')})`, 'under 5 %', roundLessFloor < 0.05]);
rows.push(['CPU, the start menu waiting, less an idle page',
  `${pct(menuCpu)} - ${pct(floor.idle)}: ${pct(menuLessIdle)} of a core (medians of ${cpuRuns} turns; the differences ${samples.menu.map((v, i) => pct(v - samples.idle[i])).join(', ')})`, 'under 1 %', menuLessIdle < 0.01]);
rows.push(["the browser's own floor: a canvas changed every refresh / with a sound looping / a bare 5 ms timer / an idle page",
  `${pct(floor.frames)} / ${pct(floor.framesSound)} / ${pct(floor.timer)} / ${pct(floor.idle)} of a core`, '', null]);
rows.push(["the same two differences against floors that also listen for pads, as the game does (the browser then polls them)",
  `round ${pct(diff('round', 'framesSoundPads'))}; menu ${pct(diff('menu', 'idlePads'))} of a core (medians of ${cpuRuns})`, '', null]);
rows.push(["a sound's play call to its first sample out (menu hover sounds)",
  `p50 ${percentile(delays, 0.5).toFixed(1)} ms, max ${Math.max(...delays).toFixed(1)} ms (${delays.length} sounds)`, '', null]);
rows.push(['key to its turn on the canvas, one rider at 5 ms',
  `p50 ${percentile(k2c, 0.5).toFixed(1)} ms, p99 ${percentile(k2c, 0.99).toFixed(1)} ms (${k2c.length} turns)`, '', null]);

console.log('\n| what | measured | target | |\n|---|---|---|---|');
for (const [what, measured, target, met] of rows) console.log(`| ${what} | ${measured} | ${target} | ${verdict(met)} |`);
