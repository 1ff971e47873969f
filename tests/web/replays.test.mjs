// Replays in the browser edition: a round played in the page is offered as a link that holds
// its replay, which the desktop game verifies; a page opened from the link plays that round to the same end, then offers to play;
// the browser keeps the newest 20 beside the settings, never touching them; a broken link or
// storage that refuses is told in words, and the game plays on.
// VANDREL_SITE: the tests' page's folder (build-web-test/site); VANDREL_NATIVE_GAME: the desktop
// game, whose --verify-replay checks the link's replay.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { inflateRawSync } from 'node:zlib';
import { canvasPixels, launch, openPage, pixelAt, startGame, storedSettings, until } from './lib.mjs';
import { click, kItemBox, kItems, move, startMenuUp, untilChanged } from './panels.mjs';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.VANDREL_SITE || join(sourceDir, 'build-web-test/site');
const nativeGame = process.env.VANDREL_NATIVE_GAME || join(sourceDir, 'build/vandrel');
const sample = readFileSync(join(sourceDir, 'tests/fuzz/corpus/replay/two_at_the_keys.vrp'));

const kGreen = [0, 255, 0];
const arenaPixel = (rgba, x, y) => pixelAt(rgba, 5 + x, 35 + y);
// The arena's left part, which no panel covers (they stand right of x 170): its RGBA rows.
function arenaLeft(rgba) {
  const rows = [];
  for (let y = 35; y < 35 + 560; ++y) rows.push(rgba.subarray((y * 800 + 5) * 4, (y * 800 + 165) * 4));
  return Buffer.concat(rows);
}

// A replay link's file, read in Node by the standard's own inflater: the link holds raw DEFLATE
// in base64url, as the browser's DecompressionStream('deflate-raw') would read it.
function fileOfLink(link) {
  const fragment = new URL(link).hash;
  assert.match(fragment, /^#replay=[A-Za-z0-9_-]+$/);
  return inflateRawSync(Buffer.from(fragment.slice('#replay='.length), 'base64url'));
}

// The replays stored for the page's site, oldest first, each as its bytes.
async function storedReplays(page) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('vandrel-replays');
    request.onupgradeneeded = () => request.transaction.abort();
    request.onerror = (e) => {
      e.preventDefault();
      if (request.error && request.error.name === 'AbortError') resolve([]);
      else reject(String(request.error));
    };
    request.onsuccess = () => {
      const db = request.result;
      const all = db.transaction('replays').objectStore('replays').getAll();
      all.onsuccess = () => {
        db.close();
        resolve(all.result.map((r) => Array.from(r.file)));
      };
      all.onerror = () => reject(String(all.error));
    };
  }));
  return files.map((f) => Buffer.from(f));
}

async function keepReplay(page, bytes) {
  await page.evaluate((b) => Module.vandrelTest.keepReplay(new Uint8Array(b)), Array.from(bytes));
}

let browser;
before(async () => {
  browser = await launch(site);
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: browser.origin });
});
after(async () => {
  await browser.close();
});

describe('the replay link', () => {
  test('a round played in the page gives a link whose replay the desktop game verifies; the link opens a page that plays it to the same end, then offers to play', async () => {
    const { page, log } = await openPage(browser);
    await startGame(page);
    let px = await startMenuUp(page);
    assert.equal(await page.locator('#share').isVisible(), false, 'no link before a round');
    await click(page, kItems.first);
    px = await untilChanged(page, 'the prompt', kItemBox, px);
    await page.keyboard.press('Space');
    await until('the round', async () => arenaPixel(await canvasPixels(page), 26, 547).join() === kGreen.join(), 20000);
    // Up off the bottom row at once, into the top wall.
    await page.keyboard.down('ArrowUp');
    await until('the turn', async () => {
      const now = await canvasPixels(page);
      for (let x = 20; x < 640; ++x) if (arenaPixel(now, x, 530).join() === kGreen.join()) return true;
      return false;
    }, 20000);
    await page.keyboard.up('ArrowUp');
    await until('the prompt after the round', async () => pixelAt(await canvasPixels(page), 174, 300).join() !== '0,0,0', 30000);
    // The round as it ended, left of the prompt: the rider's whole trail and its ring.
    const ended = arenaLeft(await canvasPixels(page));

    // The program keeps each finished round on its shelf, and the page offers it.
    await page.locator('#replay-link').waitFor({ state: 'visible', timeout: 20000 });
    await page.click('#replay-link');
    const link = await until('the link on the clipboard', async () => {
      const text = await page.evaluate(() => navigator.clipboard.readText().catch(() => ''));
      return text.includes('#replay=') && text;
    });
    assert.ok(link.startsWith(browser.url + '#replay='), link);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys are the game\'s again');
    const file = fileOfLink(link);
    assert.equal(file.subarray(0, 4).toString(), 'VRPL');
    await until('the replay stored', () => page.evaluate(() => Module.vandrelTest.replaysStored >= 1));
    assert.ok((await storedReplays(page)).at(-1).equals(file), 'the link holds the replay stored');

    const folder = mkdtempSync(join(tmpdir(), 'vandrel-link-'));
    try {
      writeFileSync(join(folder, 'link.vrp'), file);
      const verified = execFileSync(nativeGame, ['--verify-replay', join(folder, 'link.vrp')], { encoding: 'utf8' });
      assert.match(verified, /final hash [0-9a-f]{16}, matches/);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }

    const opened = await browser.context.newPage();
    try {
      await opened.goto(link);
      await startGame(opened);
      const linked = await until('the link\'s replay read', () => opened.evaluate(() => Module.vandrelTest.linkedReplay));
      assert.ok(Buffer.from(linked).equals(file));
      // The page plays the link's round to the same end, then offers to play.
      await until('the linked round played to its end', async () => arenaLeft(await canvasPixels(opened)).equals(ended), 30000);
      await startMenuUp(opened);
      assert.equal(await opened.locator('#notice').isVisible(), false);
    } finally {
      await opened.close();
    }
    assert.deepEqual(log.errors, []);
  });

  test('where the clipboard is refused, the link is shown selected', async () => {
    const page = await browser.context.newPage();
    try {
      await page.addInitScript(() => {
        Object.defineProperty(Navigator.prototype, 'clipboard', {
          configurable: true,
          get: () => ({ writeText: () => Promise.reject(new DOMException('refused', 'NotAllowedError')) }),
        });
      });
      await page.goto(browser.url);
      await startGame(page);
      await startMenuUp(page);
      await keepReplay(page, sample);
      await page.click('#replay-link');
      await page.locator('#replay-link-text').waitFor({ state: 'visible', timeout: 20000 });
      const shown = await page.evaluate(() => {
        const t = document.getElementById('replay-link-text');
        return { value: t.value, focused: document.activeElement === t, from: t.selectionStart, to: t.selectionEnd };
      });
      assert.ok(fileOfLink(shown.value).equals(sample));
      assert.deepEqual([shown.focused, shown.from, shown.to], [true, 0, shown.value.length]);
      // Escape puts it away and gives the keys back to the game.
      await page.keyboard.press('Escape');
      await page.locator('#replay-link-text').waitFor({ state: 'hidden', timeout: 20000 });
    } finally {
      await page.close();
    }
  });

  for (const [what, fragment, words] of [
    ['a character outside base64url', '#replay=AAAA%25%25', /outside base64url/],
    ['a link cut short', '#replay=' + Buffer.from(sample).toString('base64url').slice(0, 30), /cut short|damaged/],
    ['a stream that is no replay file', '#replay=' + Buffer.from([3, 0]).toString('base64url'), /refused/],
  ]) {
    test(`a page opened from ${what} says so, and the game plays`, async () => {
      // A page of its own: a new fragment alone would not load the page again.
      const page = await browser.context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
      try {
      await page.goto(browser.url + fragment);
      await startGame(page);
      const normal = await startMenuUp(page);
      await until('the words', async () => (await page.locator('#notice').isVisible()) &&
        /This link's replay cannot be played/.test(await page.locator('#notice').textContent()));
      assert.match(await page.locator('#notice').textContent(), words);
      assert.equal(await page.evaluate(() => Module.vandrelTest.linkedReplay), undefined);
      await move(page, kItems.first);
      await untilChanged(page, 'the menu answering', kItemBox, normal);
      assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

describe('replays in the browser\'s storage', () => {
  test('the newest 20 are kept across loads, and the stored settings are left as they were', async () => {
    const own = await launch(site);
    try {
      let { page } = await openPage(own);
      await startGame(page);
      await startMenuUp(page);
      const settings = await storedSettings(page);
      for (let i = 1; i <= 25; ++i) await keepReplay(page, [i, 86, 82, 80, 76]);
      await until('25 stored', () => page.evaluate(() => Module.vandrelTest.replaysStored === 25));
      assert.deepEqual((await storedReplays(page)).map((f) => f[0]), Array.from({ length: 20 }, (_, k) => k + 6));

      ({ page } = await openPage(own));
      await startGame(page);
      await startMenuUp(page);
      await keepReplay(page, [26]);
      await until('one more stored', () => page.evaluate(() => Module.vandrelTest.replaysStored === 1));
      assert.deepEqual((await storedReplays(page)).map((f) => f[0]), Array.from({ length: 20 }, (_, k) => k + 7));
      const now = await storedSettings(page);
      assert.ok(settings === null ? now === null : now.equals(settings), 'the settings record untouched');
    } finally {
      await own.close();
    }
  });

  test('a browser that keeps no site data: the link is offered, and the page says replays are not kept', async () => {
    const own = await launch(site, { blockSiteData: true });
    try {
      const { page } = await openPage(own);
      await startGame(page);
      await startMenuUp(page);
      await keepReplay(page, sample);
      await page.locator('#replay-link').waitFor({ state: 'visible', timeout: 20000 });
      await until('the words', async () => /Replays will not be kept/.test(await page.locator('#notice').textContent()));
      // The settings' own words stay too.
      assert.match(await page.locator('#notice').textContent(), /Settings will not be kept/);
    } finally {
      await own.close();
    }
  });
});
