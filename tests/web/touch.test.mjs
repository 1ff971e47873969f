// The browser edition on touch screens and small, dense ones, in headless Chromium's touch and
// phone emulation: swipes steer through the held keys, taps point and click on the menus and
// are Space at the prompt, the back button is Esc, the page holds still, and at a phone's size
// a one-pixel trail shows in every row it crosses.
// VANDREL_SITE: the tests' page's folder (build-web-test/site, built with its test hooks).
import assert from 'node:assert/strict';
import { dirname, join, resolve } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { canvasPixels, launch, openPage, pagePoint, pixelAt, until } from './lib.mjs';
import { greenCount, kItemBox, kItems, untilChanged } from './panels.mjs';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.VANDREL_SITE || join(sourceDir, 'build-web-test/site');

const kArena = { x: 5, y: 35 };
const kGreen = [0, 255, 0];
const kStepMs = 12;  // the default SpeedInterval
const kRight = 1;
const kDown = 2;
const kUp = 4;
const arenaPixel = (rgba, x, y) => pixelAt(rgba, kArena.x + x, kArena.y + y);
const isGreen = (rgba, x, y) => arenaPixel(rgba, x, y).join() === kGreen.join();

// The manual clock moved on by ms, once the game waits for it again.
async function advance(page, ms) {
  const to = await page.evaluate((d) => {
    const t = Module.vandrelTest.clockNow() + d;
    Module.vandrelTest.advanceTo(t);
    return t;
  }, ms);
  await page.waitForFunction((t) => Module.vandrelTest.clockNow() === t && Module.vandrelTest.waiting(), to, { timeout: 20000 });
}

// Fingers through Chromium's touch emulation: each point {x, y, id} in page coordinates.
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  return {
    down: (points) => send('touchStart', points),
    move: (points) => send('touchMove', points),
    up: () => send('touchEnd', []),
    // A finger down at p and up again where it went down.
    async tap(p) {
      await send('touchStart', [{ ...p, id: 9 }]);
      await send('touchEnd', []);
    },
    // Fingers down at their points, then each moved by its (dx, dy) CSS px in steps, still down.
    async swipe(starts, moves) {
      await send('touchStart', starts);
      for (let i = 1; i <= 4; ++i) {
        await send('touchMove', starts.map((s, f) => ({ x: s.x + (moves[f][0] * i) / 4, y: s.y + (moves[f][1] * i) / 4, id: s.id })));
      }
    },
  };
}

const heldCodes = async (page) =>
  (await page.evaluate(() => Array.from(Module.vandrelTest.keys()))).flatMap((v, i) => (v & 0x80 ? [i] : []));

// The manual clock's page at the start menu, opened by a tap where there is touch.
async function startMenu(b, { touch = true } = {}) {
  const { page } = await openPage(b, '?manualclock');
  await page.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
  if (touch) await page.tap('#start');
  else await page.click('#start');
  await page.waitForFunction(() => Module.vandrelTest.waiting && Module.vandrelTest.waiting(), null, { timeout: 20000 });
  await advance(page, 3000);
  const menu = await until('the start menu', async () => {
    const px = await canvasPixels(page);
    return greenCount(px, kItemBox) > 200 && px;
  });
  return { page, menu };
}

// A tap on a menu item: what it shows next, once its sound has played out.
async function tapItem(page, touch, item, before, what) {
  await touch.tap(await pagePoint(page, ...item));
  await advance(page, 1500);
  return untilChanged(page, what, kItemBox, before);
}

// From the prompt, a tap on the picture counts down and starts the round.
async function tapToRound(page, touch) {
  await touch.tap(await pagePoint(page, 300, 450));
  // "Ready!", 3, 2, 1, "GO" a second each, then the first steps.
  await advance(page, 5300);
  await until('the round', async () => isGreen(await canvasPixels(page), 26, 547));
}

// The right end of player 1's trail along its first row.
function headOnBottomRow(rgba) {
  let x = 24;
  while (isGreen(rgba, x + 1, 547)) ++x;
  return x;
}

describe('touch', () => {
  test('one rider: taps choose the game and start it; a swipe up turns it on the next step, held until lifted', async () => {
    const b = await launch(site, { hasTouch: true });
    try {
      const { page, menu } = await startMenu(b);
      const touch = await fingers(page);
      await tapItem(page, touch, kItems.first, menu, 'the prompt');
      await tapToRound(page, touch);
      assert.equal(await page.evaluate(() => Module.vandrelTest.direction(1)), kRight);

      const x0 = headOnBottomRow(await canvasPixels(page));
      const centre = await pagePoint(page, 400, 300);
      await touch.swipe([{ ...centre, id: 1 }], [[3, -40]]);
      // Held as player 1's Up key (the up arrow, 200) until a step reads it.
      assert.deepEqual(await heldCodes(page), [200]);
      assert.equal(await page.evaluate(() => Module.vandrelTest.direction(1)), kRight, 'no step, no turn');
      await advance(page, kStepMs);
      assert.equal(await page.evaluate(() => Module.vandrelTest.direction(1)), kUp);
      const turned = await canvasPixels(page);
      assert.ok(isGreen(turned, x0, 546), `turned up at x ${x0}`);
      assert.ok(!isGreen(turned, x0 + 1, 547), 'no step further right');

      await touch.up();
      assert.deepEqual(await heldCodes(page), [], 'let go with the finger');
      await advance(page, kStepMs * 5);
      assert.ok(isGreen(await canvasPixels(page), x0, 541), 'rides on up');
    } finally {
      await b.close();
    }
  });

  // Each rider swipes in its own zone, all at once: each finger at the screen point given, moved
  // by (dx, dy), turning its rider to the direction given, by its own key.
  const kRed = 'rgb(255, 128, 128)';
  const kBlue = 'rgb(128, 128, 255)';
  const kYellow = 'rgb(255, 255, 128)';
  const riderCases = [
    {
      name: 'two riders swipe in the left and right halves',
      players: kItems.first,
      outlines: ['rgb(0, 255, 0)', kRed],
      fingers: [
        { at: [200, 300], by: [0, -40], turns: kUp },    // player 1, riding right along the bottom
        { at: [600, 300], by: [-4, 40], turns: kDown },  // player 2, riding left along the top
      ],
      held: [31, 200],  // player 2's Down (S), player 1's Up (the up arrow)
    },
    {
      name: 'four riders swipe in the quarters they start in',
      players: kItems.third,
      outlines: [kBlue, kRed, 'rgb(0, 255, 0)', kYellow],  // top-left, top-right, bottom-left, bottom-right
      fingers: [
        { at: [200, 450], by: [0, -40], turns: kUp },    // player 1, bottom-left
        { at: [600, 150], by: [-4, 40], turns: kDown },  // player 2, top-right
        { at: [200, 150], by: [40, 4], turns: kRight },  // player 3, riding down the left
        { at: [600, 450], by: [-40, 0], turns: 3 },      // player 4, riding up the right: left
      ],
      held: [31, 33, 38, 200],  // its Right slot is F for player 3, its Left L for player 4
    },
  ];
  for (const c of riderCases) {
    test(`${c.name} at once, each outlined in its colour; the page neither scrolls nor zooms`, async () => {
      const b = await launch(site, { hasTouch: true, isMobile: true, viewport: { width: 900, height: 600 } });
      try {
        const { page, menu } = await startMenu(b);
        const touch = await fingers(page);
        const multi = await tapItem(page, touch, kItems.second, menu, 'the multiplayer menu');
        await tapItem(page, touch, c.players, multi, 'the prompt');
        await tapToRound(page, touch);
        const outlines = await page.evaluate(() => {
          const over = document.getElementById('over-screen');
          return { shown: getComputedStyle(over).display, zones: [...over.children].map((z) => getComputedStyle(z).borderTopColor) };
        });
        assert.deepEqual(outlines, { shown: 'grid', zones: c.outlines });

        await page.evaluate(() => {
          window.touchMoves = [];
          window.addEventListener('touchmove', (e) => window.touchMoves.push(e.defaultPrevented));
        });
        const starts = [];
        for (const [i, f] of c.fingers.entries()) starts.push({ ...(await pagePoint(page, ...f.at)), id: i + 1 });
        await touch.swipe(starts, c.fingers.map((f) => f.by));
        assert.deepEqual(await heldCodes(page), c.held);
        await advance(page, kStepMs);
        const directions = await page.evaluate((n) => Array.from({ length: n }, (_, i) => Module.vandrelTest.direction(i + 1)), c.fingers.length);
        assert.deepEqual(directions, c.fingers.map((f) => f.turns));
        await touch.up();
        assert.deepEqual(await heldCodes(page), []);

        const still = await page.evaluate(() => ({
          moves: window.touchMoves, scroll: [window.scrollX, window.scrollY],
          viewport: [visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop],
        }));
        assert.ok(still.moves.length >= 4 && still.moves.every((prevented) => prevented), 'every move kept from the browser');
        assert.deepEqual(still.scroll, [0, 0]);
        assert.deepEqual(still.viewport, [1, 0, 0]);
      } finally {
        await b.close();
      }
    });
  }

  test('the back button leaves the prompt for the start menu', async () => {
    const b = await launch(site, { hasTouch: true });
    try {
      const { page, menu } = await startMenu(b);
      const touch = await fingers(page);
      const prompt = await tapItem(page, touch, kItems.first, menu, 'the prompt');
      assert.ok(await page.locator('#back').isVisible(), 'a back button on a touch screen');
      await page.tap('#back');
      await untilChanged(page, 'the start menu', kItemBox, prompt);
      await until('the start menu', async () => greenCount(await canvasPixels(page), kItemBox) > 200);
    } finally {
      await b.close();
    }
  });
});

describe('small and dense screens', () => {
  const cases = [
    { name: 'a phone held sideways', viewport: { width: 844, height: 390 }, ratio: 3, mobile: true, upright: false },
    { name: 'a phone held upright', viewport: { width: 390, height: 844 }, ratio: 3, mobile: true, upright: true },
    { name: 'a short window, below 1x', viewport: { width: 1280, height: 560 }, ratio: 1, mobile: false, upright: false },
    {
      name: 'a window made smaller mid-round', viewport: { width: 1280, height: 720 }, ratio: 1.5, mobile: false,
      upright: false, resized: { width: 900, height: 500 },
    },
  ];
  for (const c of cases) {
    test(`${c.name}: the canvas in device pixels, and a one-pixel trail in every row it crosses`, async () => {
      const b = await launch(site, {
        viewport: c.viewport, deviceScaleFactor: c.ratio, isMobile: c.mobile, hasTouch: c.mobile,
      });
      try {
        const { page } = await startMenu(b, { touch: c.mobile });
        // A single-player round by the keys, with a turn up: a trail across rows and along one.
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Enter');
        await advance(page, 1500);
        await until('the prompt', async () => greenCount(await canvasPixels(page), kItemBox) < 200);
        await page.keyboard.press('Space');
        await advance(page, 5000);
        if (c.resized) {
          await advance(page, kStepMs * 20);
          await page.setViewportSize(c.resized);
        }
        await page.keyboard.down('ArrowUp');
        await advance(page, kStepMs);
        await page.keyboard.up('ArrowUp');
        await advance(page, kStepMs * 60);

        const seen = await page.evaluate(() => {
          const screen = Module.vandrelTest.screen();
          Module.vandrelTest.flushCanvas();
          const canvas = document.getElementById('screen');
          const box = canvas.getBoundingClientRect();
          const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          const sx = canvas.width / 800;
          const sy = canvas.height / 600;
          const green = (bytes, i) => bytes[i] === 0 && bytes[i + 1] === 255 && bytes[i + 2] === 0;
          // In its colour: the trail's green, at half its strength or more (growing by a factor
          // that is not whole, the sharp scaler blends a pixel's edges with its neighbours').
          const shownGreen = (bytes, i) => bytes[i] === 0 && bytes[i + 1] >= 128 && bytes[i + 2] === 0;
          const rows = new Set();
          const missing = [];
          // Every green pixel of the arena has green among the canvas pixels showing it.
          for (let y = 35; y < 600; ++y) {
            for (let x = 5; x < 650; ++x) {
              if (!green(screen, (y * 800 + x) * 4)) continue;
              rows.add(y);
              let found = false;
              for (let cy = Math.max(0, Math.floor(y * sy) - 1); !found && cy < Math.min(canvas.height, Math.ceil((y + 1) * sy) + 1); ++cy) {
                for (let cx = Math.max(0, Math.floor(x * sx) - 1); !found && cx < Math.min(canvas.width, Math.ceil((x + 1) * sx) + 1); ++cx) {
                  found = shownGreen(shown, (cy * canvas.width + cx) * 4);
                }
              }
              if (!found) missing.push([x, y]);
            }
          }
          return {
            canvas: [canvas.width, canvas.height], shown: [box.width * devicePixelRatio, box.height * devicePixelRatio],
            width: box.width, rows: rows.size, missing: missing.slice(0, 10),
            hint: getComputedStyle(document.getElementById('turn-hint')).display !== 'none',
          };
        });
        assert.deepEqual(seen.canvas, seen.shown.map(Math.round), 'one canvas pixel to each device pixel');
        assert.ok(seen.rows > 50, `the trail crosses ${seen.rows} rows`);
        assert.deepEqual(seen.missing, [], 'trail pixels not on the canvas');
        assert.equal(seen.hint, c.upright, 'the word to turn the phone');
        if (c.upright) assert.equal(seen.width, c.viewport.width, 'the picture across the phone');
      } finally {
        await b.close();
      }
    });
  }
});
