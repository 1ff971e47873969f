// The browser edition in a real headless Chromium: the page, its keyboard, mouse, sounds and
// storage, and the same pixels as the headless game for the same ride.
// VANDREL_SITE: the tests' page's folder (build-web-test/site, built with its test hooks);
// VANDREL_RIDE_FRAMES: the native vandrel_web_ride_frames tool.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  canvasPixels, deviceCanvas, launch, openPage, pixelAt, startGame, storedSettings, storeSettings, until,
} from './lib.mjs';
import {
  click, kForm8, kItemBox, kItems, move, openSpeedPanel, region, startMenuUp, steadyRegion, untilChanged,
} from './panels.mjs';
import { domCodeOf, listedKeys } from './keys.mjs';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.VANDREL_SITE || join(sourceDir, 'build-web-test/site');
const rideFrames = process.env.VANDREL_RIDE_FRAMES || join(sourceDir, 'build/vandrel_web_ride_frames');

// The speed bar (HScroll1) on the screen: it takes no part in hovering, so where the pointer rests
// cannot change it.
const kSpeedBar = { x: kForm8.box.x + 88, y: kForm8.box.y + 40, w: 137, h: 25 };
const kArena = { x: 5, y: 35 };
const kGreen = [0, 255, 0];

const arenaPixel = (rgba, x, y) => pixelAt(rgba, kArena.x + x, kArena.y + y);

// Whether player 1 has turned up off the bottom row and player 2 down off the top one.
async function bothTurned(page) {
  const now = await canvasPixels(page);
  let up = false;
  let down = false;
  for (let x = 20; x < 640 && !(up && down); ++x) {
    if (arenaPixel(now, x, 540).join() === kGreen.join()) up = true;
    if (arenaPixel(now, x, 30)[0] > 200) down = true;
  }
  return up && down;
}

// Lets the page show n display refreshes: time enough for anything the game does on its own.
async function refreshes(page, n) {
  await page.evaluate(async (count) => {
    for (let i = 0; i < count; ++i) await new Promise((r) => requestAnimationFrame(r));
  }, n);
}
// Speed 5 (fastest) saved on the panel, then back to the start menu.
async function saveSpeedFive(page) {
  let px = await openSpeedPanel(page);
  for (let i = 0; i < 16; ++i) await click(page, kForm8.left);
  const stored = await page.evaluate(() => Module.vandrelTest.stored);
  await click(page, kForm8.save);
  await page.waitForFunction((n) => Module.vandrelTest.stored > n, stored, { timeout: 20000 });
  px = await canvasPixels(page);
  await click(page, kForm8.back);
  px = await untilChanged(page, 'the options menu', kForm8.box, px);
  await click(page, kItems.fourth);
  await untilChanged(page, 'the start menu', kItemBox, px);
}

let browser;
before(async () => {
  browser = await launch(site, { viewport: { width: 1700, height: 1300 } });
});
after(async () => {
  await browser.close();
});

describe('the page', () => {
  test('loads without a console error, waits for a click, then plays the start menu', async () => {
    const { page, log } = await openPage(browser);
    await page.waitForFunction(() => Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
    assert.equal(await page.locator('#start').isVisible(), true, 'the title screen waits');
    assert.equal(await page.evaluate(() => Module.vandrelTest.frames), 0, 'nothing runs before a click');
    await page.click('#start');
    await startMenuUp(page);
    // Filling the window with the aspect kept, the canvas one pixel for each of the window's.
    const box = await page.locator('#screen').boundingBox();
    assert.deepEqual([box.width, box.height], [1700, 1275]);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]), [1700, 1275]);
    assert.deepEqual(log.errors, []);
  });

  test('hovering a menu item highlights it, and leaving it takes the highlight back', async () => {
    const { page } = await openPage(browser);
    await startGame(page);
    const normal = await startMenuUp(page);
    const lastPlay = () => page.evaluate(() => Module.vandrelTest.plays.at(-1));
    await move(page, kItems.first);
    const lit = await untilChanged(page, 'the highlight', kItemBox, normal);
    assert.notDeepEqual(pixelAt(lit, 200, 239), pixelAt(normal, 200, 239));
    const select = await lastPlay();
    assert.equal(select.loop, false);
    await move(page, [180, 210]);  // the panel, beside the items
    await until('the normal look again', async () =>
      region(await canvasPixels(page), kItemBox).equals(region(normal, kItemBox)));

    // Every play reads its file again: a SELECT.WAV changed meanwhile is heard changed.
    await page.evaluate(() => Module.FS.writeFile('/vandrel/SELECT.WAV', Module.FS.readFile('/vandrel/TURN.WAV')));
    await move(page, kItems.first);
    await untilChanged(page, 'the highlight again', kItemBox, normal);
    const changed = await lastPlay();
    assert.equal(changed.channel, select.channel);
    assert.notEqual(changed.frames, select.frames);
  });

  test('the arrow keys highlight a menu item as the pointer does; Enter chooses, Esc goes back', async () => {
    const { page } = await openPage(browser);
    await startGame(page);
    const normal = await startMenuUp(page);
    const plays = () => page.evaluate(() => Module.vandrelTest.plays.length);
    const before = await plays();
    await page.keyboard.press('ArrowDown');
    await untilChanged(page, 'the highlight by the keys', kItemBox, normal);
    const byKeys = await steadyRegion(page, kItemBox);
    await until('the hover sound', async () => (await plays()) === before + 1);
    // The pointer onto the same item: already highlighted, the same pixels and no new sound.
    await move(page, kItems.first);
    assert.ok((await steadyRegion(page, kItemBox)).equals(byKeys));
    assert.equal(await plays(), before + 1);

    // Down to "Start MultiPlayer Game", Enter: the multiplayer menu, nothing highlighted there;
    // Escape: back to the start menu, where the second item is still highlighted.
    await page.keyboard.press('ArrowDown');
    const second = { ...kItemBox, y: kItemBox.y + 40 };
    const lit = await untilChanged(page, 'the second item highlighted', second, normal);
    await page.keyboard.press('Enter');
    await untilChanged(page, 'the multiplayer menu', second, lit);
    await page.keyboard.press('Escape');
    await until('the start menu again', async () =>
      region(await canvasPixels(page), second).equals(region(lit, second)));
  });

  test('"Terminate Game" ends on the closing screen, which offers another game', async () => {
    const { page } = await openPage(browser);
    await startGame(page);
    await startMenuUp(page);
    await click(page, kItems.fourth);
    await page.locator('#closing').waitFor({ state: 'visible', timeout: 20000 });
    assert.equal(await page.locator('#again').isVisible(), true);
    assert.equal(await page.locator('#screen').isVisible(), false);
  });

  for (const [missing, words] of [
    ['WebAssembly', /needs WebAssembly/],
    ['AudioContext', /needs Web Audio/],
  ]) {
    test(`says so in words without ${missing}`, async () => {
      const page = await browser.context.newPage();
      await page.addInitScript((name) => {
        delete window[name];
        delete window.webkitAudioContext;
      }, missing);
      await page.goto(browser.url);
      await until('the words', async () => words.test(await page.locator('#problem-text').textContent()));
      assert.equal(await page.locator('#problem').isVisible(), true);
      await page.close();
    });
  }
});

describe('the keyboard', () => {
  test('all 74 keys of the key table hold their key codes, the browser kept from them', async () => {
    const { page } = await openPage(browser);
    await startGame(page);
    await startMenuUp(page);
    const keys = listedKeys(sourceDir);
    assert.equal(keys.length, 74);
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (e) => { window.prevented[e.code] = e.defaultPrevented; });
    });
    for (const { code, name } of keys) {
      const dom = domCodeOf(name);
      assert.ok(dom, `a KeyboardEvent.code for ${name}`);
      await page.keyboard.down(dom);
      const held = await page.evaluate(() => Array.from(Module.vandrelTest.keys()));
      await page.keyboard.up(dom);
      const heldCodes = held.flatMap((v, i) => (v & 0x80 ? [i] : []));
      assert.deepEqual(heldCodes, [code], `${name} (${dom}) holds key code ${code}`);
      assert.equal(await page.evaluate((c) => window.prevented[c], dom), true, `${dom} is the game's`);
    }
    const after = await page.evaluate(() => Array.from(Module.vandrelTest.keys()));
    assert.ok(after.every((v) => v === 0), 'every key let go');
  });

  test('with Ctrl, Alt or Meta a key is the browser\'s shortcut; without, the game\'s', async () => {
    const { page } = await openPage(browser);
    await startGame(page);
    await startMenuUp(page);
    await page.evaluate(() => {
      window.prevented = [];
      window.addEventListener('keydown', (e) => { window.prevented.push(e.defaultPrevented); });
    });
    // Keys whose shortcuts do nothing to a page under test (no reload, no closing).
    const cases = [
      ['KeyD', true], ['F7', true], ['Shift+KeyD', true], ['ArrowUp', true],
      ['Control+KeyD', false], ['Control+F7', false], ['Alt+KeyD', false], ['Alt+F7', false],
      ['Meta+KeyD', false], ['Control+Shift+KeyD', false],
    ];
    for (const [keys, taken] of cases) {
      await page.evaluate(() => { window.prevented = []; });
      await page.keyboard.press(keys);
      // The last keydown is the key's own (the modifiers come down before it).
      assert.equal(await page.evaluate(() => window.prevented.at(-1)), taken, `${keys} ${taken ? 'taken' : 'left to the browser'}`);
    }
  });
});

describe('sound', () => {
  // A first key such as Esc is no gesture to the browser, which keeps the sound asleep then; the
  // tests' driver counts as one, so here the sound is put to sleep by hand while a sound plays.
  test('sound the browser kept asleep wakes at the next click', async () => {
    const { page } = await openPage(browser, '?manualclock');
    await startGame(page);
    await until('the startup sound', () => page.evaluate(() => Module.vandrelTest.plays.length > 0));
    await page.evaluate(() => Module.vandrelTest.suspendAudio());
    await until('the sound asleep', async () => (await page.evaluate(() => Module.vandrelTest.audioState())) === 'suspended');
    await refreshes(page, 10);
    assert.equal(await page.evaluate(() => Module.vandrelTest.audioState()), 'suspended', 'nothing else wakes it');
    await page.mouse.click(5, 5);
    await until('the sound running', async () => (await page.evaluate(() => Module.vandrelTest.audioState())) === 'running');
  });

  test('in silence the sound sleeps, and the next sound wakes it', async () => {
    const { page } = await openPage(browser);
    await startGame(page);
    const normal = await startMenuUp(page);
    // The startup sound is over once the menu shows; with nothing else playing the context sleeps.
    await until('the sound asleep', async () => (await page.evaluate(() => Module.vandrelTest.audioState())) === 'suspended');
    const heard = await page.evaluate(() => Module.vandrelTest.soundDelays.length);
    await move(page, kItems.first);
    await untilChanged(page, 'the highlight', kItemBox, normal);
    await until('the hover sound heard', () => page.evaluate((n) => Module.vandrelTest.soundDelays.length > n, heard));
    assert.equal(await page.evaluate(() => Module.vandrelTest.audioState()), 'running');
  });
});

describe('rounds', () => {
  test('the speed saved on the panel survives a reload; at speed 5 a lone rider crashes at (625, 547)', async () => {
    let { page } = await openPage(browser);
    await startGame(page);
    await startMenuUp(page);
    await saveSpeedFive(page);
    await openSpeedPanel(page);
    const saved = await steadyRegion(page, kSpeedBar);

    ({ page } = await openPage(browser));
    await startGame(page);
    await startMenuUp(page);
    await openSpeedPanel(page);
    const reloaded = await steadyRegion(page, kSpeedBar);
    assert.ok(reloaded.equals(saved), 'the panel shows the saved speed after a reload');

    // Back to the start menu and a single-player game, nobody touching a key.
    let px = await canvasPixels(page);
    await click(page, kForm8.back);
    px = await untilChanged(page, 'the options menu', kForm8.box, px);
    await click(page, kItems.fourth);
    px = await untilChanged(page, 'the start menu', kItemBox, px);
    await click(page, kItems.first);
    await untilChanged(page, 'the prompt', kItemBox, px);
    await page.keyboard.press('Space');
    const end = await until('the crash and the prompt back', async () => {
      const now = await canvasPixels(page);
      // The trail's end and the prompt's frame over the arena again.
      const ended = arenaPixel(now, 624, 547).join() === kGreen.join() &&
        pixelAt(now, 174, 300).join() !== '0,0,0';
      return ended && now;
    }, 30000);
    // The trail runs along row 547 from its pad to the crash into player 4's pad at x 625, which
    // takes the rider's colour, and no further.
    for (const x of [25, 300, 624, 625]) assert.deepEqual(arenaPixel(end, x, 547), kGreen, `trail at ${x}`);
    assert.notDeepEqual(arenaPixel(end, 626, 547), kGreen, 'no trail past the crash');
    for (const y of [546, 548]) assert.notDeepEqual(arenaPixel(end, 400, y), kGreen, 'one row only');
  });

  test('a 2-player round steered by held keys turns both riders', async () => {
    const { page } = await openPage(browser);
    await startGame(page);
    let px = await startMenuUp(page);
    await click(page, kItems.second);
    px = await untilChanged(page, 'the multiplayer menu', kItemBox, px);
    await click(page, kItems.first);
    px = await untilChanged(page, 'the prompt', kItemBox, px);
    await page.keyboard.press('Space');
    // The round is under way once player 1's trail leaves its pad.
    await until('the round', async () => arenaPixel(await canvasPixels(page), 26, 547).join() === kGreen.join(), 20000);
    await page.keyboard.down('ArrowUp');   // player 1: up
    await page.keyboard.down('KeyS');      // player 2: its Down slot
    await until('both turned', () => bothTurned(page), 20000);
    await page.keyboard.up('ArrowUp');
    await page.keyboard.up('KeyS');
    // Of the round's sounds only the engines' loop loops, and it plays on one channel.
    const plays = await page.evaluate(() => Module.vandrelTest.plays);
    const loops = plays.filter((p) => p.loop);
    assert.ok(loops.length >= 1, 'the engines loop');
    assert.equal(new Set(loops.map((p) => p.channel)).size, 1);
    assert.ok(plays.some((p) => !p.loop && p.channel !== loops[0].channel), 'the turns sound once');
  });

  test('the canvas shows the same pixels as the headless game for the same ride', async () => {
    const frames = mkdtempSync(join(tmpdir(), 'vandrel-frames-'));
    try {
      const ride = join(sourceDir, 'tests/web/same_pixels.ride');
      execFileSync(rideFrames, [ride, frames]);
      // A browser of its own: the settings stored by the other tests must not reach this game. At
      // 800 x 600 the canvas is the screen pixel for pixel, so its own pixels are compared too.
      const fresh = await launch(site, { viewport: { width: 800, height: 600 } });
      after(() => fresh.close());
      const { page } = await openPage(fresh, '?manualclock');
      await startGame(page);
      const idleAt = (ms) => page.waitForFunction(
        (t) => Module.vandrelTest.clockNow() === t && Module.vandrelTest.waiting(), ms, { timeout: 20000 });
      const lines = readFileSync(ride, 'utf8').split('\n');
      let snaps = 0;
      for (const raw of lines) {
        const [verb, ...args] = raw.replace(/#.*/, '').trim().split(/\s+/);
        if (!verb) continue;
        if (verb === 'at') {
          const ms = Number(args[0]);
          await page.evaluate((t) => Module.vandrelTest.advanceTo(t), ms);
          await idleAt(ms);
        } else if (verb === 'click') {
          await click(page, args.map(Number));
        } else if (verb === 'key') {
          await page.keyboard.press(args[0]);
        } else if (verb === 'down') {
          await page.keyboard.down(args[0]);
        } else if (verb === 'up') {
          await page.keyboard.up(args[0]);
        } else if (verb === 'snap') {
          const now = await page.evaluate(() => Module.vandrelTest.clockNow());
          await idleAt(now);
          const native = readFileSync(join(frames, `${args[0]}.rgba`));
          const shown = await deviceCanvas(page);
          assert.deepEqual([shown.width, shown.height], [800, 600]);
          for (const [what, canvas] of [['screen', await canvasPixels(page)], ['canvas', shown.rgba]]) {
            assert.equal(canvas.length, native.length);
            if (!canvas.equals(native)) {
              let first = 0;
              while (canvas[first] === native[first]) ++first;
              const p = first >> 2;
              assert.fail(`${args[0]}: first different pixel of the ${what} at (${p % 800}, ${Math.floor(p / 800)})`);
            }
          }
          ++snaps;
        } else if (verb === 'cfg') {
          const stored = await page.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg')));
          const native = readFileSync(join(frames, `${args[0]}.cfg`));
          assert.ok(Buffer.from(stored).equals(native), `${args[0]}: vandrel.cfg as the desktop writes it`);
        } else {
          assert.fail(`unknown ride command ${verb}`);
        }
      }
      assert.ok(snaps >= 5, 'the ride compares the screen more than once');
    } finally {
      rmSync(frames, { recursive: true, force: true });
    }
  });
});

describe('stored settings', () => {
  test('a damaged stored vandrel.cfg gives the defaults and one console line, and the game runs', async () => {
    const own = await launch(site, { viewport: { width: 1024, height: 768 } });
    try {
      let { page } = await openPage(own);
      await startGame(page);
      await startMenuUp(page);
      // A speed out of range in an otherwise whole file, stored as the page stores it.
      const damaged = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg'))));
      damaged[0] = 99;
      damaged[1] = 0;
      await storeSettings(page, damaged);
      assert.ok((await storedSettings(page)).equals(damaged));

      const opened = await openPage(own);
      page = opened.page;
      await startGame(page);
      const normal = await startMenuUp(page);
      const told = opened.log.lines.filter((l) => l.includes('vandrel.cfg'));
      assert.equal(told.length, 1, told.join('\n'));
      assert.match(told[0], /SpeedInterval 99 is outside 5 to 20; using 12/);
      assert.deepEqual(opened.log.errors, []);
      // Loading never rewrites the file; the game goes on with the defaults in memory.
      const speed = await page.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg').slice(0, 2)));
      assert.deepEqual(speed, [99, 0]);
      assert.ok((await storedSettings(page)).equals(damaged), 'the stored file as it was');
      await move(page, kItems.first);
      await untilChanged(page, 'the menu answering', kItemBox, normal);
    } finally {
      await own.close();
    }
  });
});

// A stand-in for the browser's Gamepad API, installed before the page's own scripts: pads on the
// standard mapping that a test plugs in, presses and pulls out, with every look at
// navigator.getGamepads counted and every rumble recorded.
function fakePads() {
  const pads = [null, null, null, null];
  const state = { looks: 0, rumbles: [] };
  window.vandrelFakePads = state;
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value() {
      ++state.looks;
      return pads.slice();
    },
  });
  const announce = (type, pad) => {
    const ev = new Event(type);
    ev.gamepad = pad;
    window.dispatchEvent(ev);
  };
  state.plug = (index, mapping = 'standard', held = []) => {
    const pad = {
      id: `fake pad ${index}`, index, connected: true, mapping, timestamp: performance.now(),
      axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      vibrationActuator: {
        type: 'dual-rumble',
        playEffect(kind, params) {
          state.rumbles.push(index);
          return Promise.resolve('complete');
        },
      },
    };
    for (const b of held) pad.buttons[b] = { pressed: true, touched: true, value: 1 };
    pads[index] = pad;
    announce('gamepadconnected', pad);
  };
  state.unplug = (index) => {
    const pad = pads[index];
    pads[index] = null;
    pad.connected = false;
    announce('gamepaddisconnected', pad);
  };
  state.button = (index, button, down) => {
    pads[index].buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pads[index].timestamp = performance.now();
  };
  state.stick = (index, x, y) => {
    pads[index].axes[0] = x;
    pads[index].axes[1] = y;
    pads[index].timestamp = performance.now();
  };
}

describe('pads', () => {
  // Standard mapping: button 0 A, 12 D-pad up; axes 0 and 1 the stick.
  const kA = 0;
  const kDpadUp = 12;
  // Where the side panel draws each player's pad mark: a row through its body.
  const kMarkRow = [[662, 68], [662, 188], [662, 308]];
  const kPlayer2 = [255, 128, 128];

  test('pads seat, steer, start the prompt, rumble and leave; nothing looks at them without one', async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(fakePads);
    await page.goto(browser.url);
    await startGame(page);
    let px = await startMenuUp(page);
    // Once as the game starts, for pads the browser knew before it; then no more without a pad.
    const atStart = await page.evaluate(() => window.vandrelFakePads.looks);
    assert.ok(atStart <= 1, `${atStart} looks at the start`);
    await refreshes(page, 20);  // the pads are looked at every 10 ms while one is there
    assert.equal(await page.evaluate(() => window.vandrelFakePads.looks), atStart, 'no pad, no looking');
    assert.deepEqual(pixelAt(px, ...kMarkRow[0]), [0, 0, 0]);

    // A pad the browser has no standard mapping for plays no part; the two after it are players
    // 1 and 2, each marked in its colour.
    await page.evaluate(() => {
      window.vandrelFakePads.plug(2, '');
      window.vandrelFakePads.plug(0);
      window.vandrelFakePads.plug(1);
    });
    px = await until('both marks', async () => {
      const now = await canvasPixels(page);
      return pixelAt(now, ...kMarkRow[0]).join() === kGreen.join() &&
        pixelAt(now, ...kMarkRow[1]).join() === kPlayer2.join() && now;
    });
    assert.deepEqual(pixelAt(px, ...kMarkRow[2]), [0, 0, 0], 'nobody in seat 3');

    // A 2-player game; the second pad's A starts the round from the prompt.
    await click(page, kItems.second);
    px = await untilChanged(page, 'the multiplayer menu', kItemBox, px);
    await click(page, kItems.first);
    px = await untilChanged(page, 'the prompt', kItemBox, px);
    await page.evaluate((a) => window.vandrelFakePads.button(1, a, true), kA);
    await until('the round', async () => arenaPixel(await canvasPixels(page), 26, 547).join() === kGreen.join(), 20000);
    await page.evaluate((a) => window.vandrelFakePads.button(1, a, false), kA);

    // Pad 1's D-pad turns player 1 up, pad 2's stick turns player 2 down.
    await page.evaluate((up) => {
      window.vandrelFakePads.button(0, up, true);
      window.vandrelFakePads.stick(1, 0.1, 0.9);
    }, kDpadUp);
    await until('both turned', () => bothTurned(page), 20000);

    // Player 2's pad reverses it into its own trail: its pad alone rumbles.
    await page.evaluate((up) => {
      window.vandrelFakePads.stick(1, 0, 0);
      window.vandrelFakePads.button(1, up, true);
    }, kDpadUp);
    await until('the rumble', async () => (await page.evaluate(() => window.vandrelFakePads.rumbles)).length > 0, 20000);
    assert.deepEqual(await page.evaluate(() => window.vandrelFakePads.rumbles), [1]);

    // Pulled out, the marks go; with no pad left nothing looks at the pads any more.
    await page.evaluate(() => window.vandrelFakePads.unplug(0));
    await until('the first mark gone', async () => {
      const now = await canvasPixels(page);
      return pixelAt(now, ...kMarkRow[0]).join() === '0,0,0' && pixelAt(now, ...kMarkRow[1]).join() === kPlayer2.join();
    });
    await page.evaluate(() => { window.vandrelFakePads.unplug(1); window.vandrelFakePads.unplug(2); });
    await until('the second mark gone', async () => pixelAt(await canvasPixels(page), ...kMarkRow[1]).join() === '0,0,0');
    const looks = await page.evaluate(() => window.vandrelFakePads.looks);
    await refreshes(page, 20);  // the pads are looked at every 10 ms while one is there
    assert.equal(await page.evaluate(() => window.vandrelFakePads.looks), looks, 'no pad, no looking');
    await page.close();
  });

  // The browser tells of a pad once: one pressed on the title screen, before the game listened,
  // is seated as the game starts, and what it holds then chooses nothing.
  test('a pad held on the title screen is seated when the game starts', async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(fakePads);
    await page.goto(browser.url);
    await page.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
    await page.evaluate((a) => window.vandrelFakePads.plug(0, 'standard', [a]), kA);
    await page.click('#start');
    const menu = await startMenuUp(page);
    await until('its mark', async () => pixelAt(await canvasPixels(page), ...kMarkRow[0]).join() === kGreen.join());
    await refreshes(page, 20);
    assert.ok(region(await canvasPixels(page), kItemBox).equals(region(menu, kItemBox)), 'the start menu stays');
    await page.close();
  });

  // Browsers show a pad only once one of its buttons is pressed: that press wakes it and does
  // nothing else; the next one chooses.
  test('the press that wakes a pad chooses nothing', async () => {
    const page = await browser.context.newPage();
    await page.addInitScript(fakePads);
    await page.goto(browser.url);
    await startGame(page);
    await startMenuUp(page);
    await page.keyboard.press('ArrowDown');  // "Start SinglePlayer Game" highlighted
    const lit = await until('the first item lit', async () => {
      const now = await canvasPixels(page);
      return pixelAt(now, kItemBox.x + 2, kItemBox.y + 2).join() === '16,16,16' && now;
    });
    await page.evaluate((a) => window.vandrelFakePads.plug(0, 'standard', [a]), kA);
    await until('its mark', async () => pixelAt(await canvasPixels(page), ...kMarkRow[0]).join() === kGreen.join());
    await refreshes(page, 20);
    assert.ok(region(await canvasPixels(page), kItemBox).equals(region(lit, kItemBox)), 'the start menu stays');
    await page.evaluate((a) => window.vandrelFakePads.button(0, a, false), kA);
    await refreshes(page, 5);  // the release seen before the next press
    await page.evaluate((a) => window.vandrelFakePads.button(0, a, true), kA);
    await untilChanged(page, 'the prompt', kItemBox, lit);
    await page.close();
  });
});
