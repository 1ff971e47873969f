// vandrel.cfg in the browser's storage, when all goes well and when it does not: a stored file
// that cannot be read is never written over, every save that is not stored says "Not saved" on
// the panel, a browser that keeps no storage plays on the defaults and says so on the page, and
// neither a second page of the game nor storage cleared while playing costs the player a save.
// After each, the bytes stored for the site are read back and must be the player's.
// VANDREL_SITE: the tests' page's folder; VANDREL_RIDE_FRAMES: the native ride tool, which draws
// the "Save Config" item as each answer leaves it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  canvasPixels, launch, openPage, startGame, storedSettings, storeSettings, until,
} from './lib.mjs';
import { click, kForm8, move, openSpeedPanel, region, startMenuUp } from './panels.mjs';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.VANDREL_SITE || join(sourceDir, 'build-web-test/site');
const rideFrames = process.env.VANDREL_RIDE_FRAMES || join(sourceDir, 'build/vandrel_web_ride_frames');

// The "Save Config" item in each answer, drawn by the headless game (save_answers.ride).
const answers = {};
before(() => {
  const frames = mkdtempSync(join(tmpdir(), 'vandrel-answers-'));
  try {
    execFileSync(rideFrames, [join(sourceDir, 'tests/web/save_answers.ride'), frames], { stdio: 'ignore' });
    answers.saved = region(readFileSync(join(frames, 'saved.rgba')), kForm8.saveBox);
    answers.notSaved = region(readFileSync(join(frames, 'not_saved.rgba')), kForm8.saveBox);
  } finally {
    rmSync(frames, { recursive: true, force: true });
  }
  assert.ok(!answers.saved.equals(answers.notSaved));
});

// Clicks "Save Config" on the speed panel and waits for the answer: 'not saved' once the item
// says so, 'saved' once the panel's one save (speed, level and riders in one write) is stored and
// the item still reads "Save Config". A "Not saved" left from before goes first, as the pointer
// leaves the item.
async function saveOnPanel(page) {
  await move(page, kForm8.beside);
  await until('the item cleared', async () => !region(await canvasPixels(page), kForm8.saveBox).equals(answers.notSaved));
  const stored = await page.evaluate(() => Module.vandrelTest.stored);
  await click(page, kForm8.save);
  let item;
  try {
    return await until("the panel's answer", async () => {
      item = region(await canvasPixels(page), kForm8.saveBox);
      if (item.equals(answers.notSaved)) return 'not saved';
      const now = await page.evaluate(() => Module.vandrelTest.stored);
      return now >= stored + 1 && item.equals(answers.saved) && 'saved';
    }, 40000);
  } catch (e) {
    const reads = item && item.equals(answers.saved) ? 'still reads "Save Config"' : 'shows neither answer';
    throw new Error(`the panel never answered: the save was not stored, and the item ${reads}`);
  }
}

// The byte offsets where after differs from before, with after's bytes.
function changes(before, after) {
  const found = {};
  for (let i = 0; i < Math.max(before.length, after.length); ++i) {
    if (before[i] !== after[i]) found[i] = after[i];
  }
  return found;
}

// A started game on its start menu, at page (a fresh one in browser unless given).
async function started(browser, page = null) {
  const opened = page ? { page } : await openPage(browser);
  await startGame(opened.page);
  await startMenuUp(opened.page);
  return opened.page;
}

// The player's own settings: speed 5 saved on the panel, as stored.
async function playerSaves(page) {
  await openSpeedPanel(page);
  for (let i = 0; i < 16; ++i) await click(page, kForm8.left);
  assert.equal(await saveOnPanel(page), 'saved');
  const stored = await storedSettings(page);
  assert.equal(stored[0], 5);
  return stored;
}

// Stand-ins for the browser's storage failing, installed before the page's own scripts. how:
// {indexedDB: 'missing' | 'throws'}, or {open, get}: 'fail-once' (the first call's request
// fails), 'hang' (its requests never answer); the page's window.vandrelSabotage can change it.
function sabotage(how) {
  window.vandrelSabotage = how;
  if (how.indexedDB === 'missing') {
    Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    return;
  }
  if (how.indexedDB === 'throws') {
    Object.defineProperty(window, 'indexedDB', {
      configurable: true,
      get() {
        throw new DOMException('the page may not use storage', 'SecurityError');
      },
    });
    return;
  }
  const failing = (message) => {
    const request = { readyState: 'pending', result: undefined, error: null };
    setTimeout(() => {
      request.readyState = 'done';
      request.error = new DOMException(message, 'UnknownError');
      const event = { type: 'error', target: request, preventDefault() {}, stopPropagation() {} };
      if (request.onerror) request.onerror.call(request, event);
    });
    return request;
  };
  const wrap = (prototype, method, message) => {
    const real = prototype[method];
    prototype[method] = function (...args) {
      const now = window.vandrelSabotage[method];
      if (now === 'fail-once') {
        window.vandrelSabotage[method] = null;
        return failing(message);
      }
      if (now === 'hang') return { readyState: 'pending' };
      return real.apply(this, args);
    };
  };
  wrap(IDBFactory.prototype, 'open', 'the disk is busy');
  wrap(IDBObjectStore.prototype, 'get', 'the record cannot be read');
}

// Each test has a browser, a profile and a port of its own, and mostly waits on the game's own
// clock: they run side by side.
describe('stored settings that cannot be read', { concurrency: 3 }, () => {
  for (const c of [
    { name: 'the database fails to open', how: { open: 'fail-once' }, words: /storage could not be read/ },
    { name: 'the stored file fails to read', how: { get: 'fail-once' }, words: /storage could not be read/ },
    { name: 'the database does not answer', how: { open: 'hang' }, words: /storage could not be read/ },
    { name: 'the browser is set to block site data', block: true, words: /storage could not be read/ },
    { name: 'the browser has no IndexedDB', how: { indexedDB: 'missing' }, words: /gives the page no storage/ },
    { name: 'IndexedDB is forbidden', how: { indexedDB: 'throws' }, words: /gives the page no storage/ },
  ]) {
    test(`${c.name}: the game plays on the defaults, says so, and never writes over them`, async () => {
      // The player's settings, stored on an earlier visit.
      const first = await launch(site, { keepProfile: true });
      const again = { profile: first.profile, port: first.port };
      let kept;
      try {
        kept = await playerSaves(await started(first));
      } finally {
        await first.close();
      }

      const second = await launch(site, { ...again, keepProfile: true, blockSiteData: !!c.block });
      let answer;
      let notice;
      try {
        const page = second.context.pages()[0];
        if (c.how) await page.addInitScript(sabotage, c.how);
        await page.goto(second.url);
        await until('the page ready for the click', async () =>
          (await page.locator('#start-prompt').textContent()) === 'Click or press a key to play');
        await started(second, page);
        await openSpeedPanel(page);
        await click(page, kForm8.aiLeft);
        answer = await saveOnPanel(page);
        notice = await page.evaluate(() => {
          const line = document.getElementById('notice');
          return line && !line.hidden && line.textContent;
        });
      } finally {
        await second.close();
      }

      const third = await launch(site, again);
      try {
        const page = (await openPage(third)).page;
        assert.deepEqual(changes(kept, await storedSettings(page)), {}, "the player's settings as they were");
      } finally {
        await third.close();
      }
      assert.equal(answer, 'not saved');
      assert.match(notice || '(no words on the page)', c.words);
    });
  }
});

describe('saves the browser does not store', { concurrency: 3 }, () => {
  for (const c of [
    {
      // Chromium applies a quota to storage it opens after it is set: set before the page loads.
      name: 'the storage is full',
      atLoad: (b, page, cdp) => cdp.send('Storage.overrideQuotaForOrigin', { origin: b.origin, quotaSize: 1 }),
      mend: (b, page, cdp) => cdp.send('Storage.overrideQuotaForOrigin', { origin: b.origin }),
    },
    {
      name: 'the database does not answer',
      atSave: (b, page) => page.evaluate(() => { window.vandrelSabotage.open = 'hang'; }),
      mend: (b, page) => page.evaluate(() => { window.vandrelSabotage.open = null; }),
    },
  ]) {
    test(`${c.name}: the panel says "Not saved", the stored file stays, the next save stores it all`, async () => {
      const first = await launch(site, { keepProfile: true });
      let kept;
      try {
        kept = await playerSaves(await started(first));
      } finally {
        await first.close();
      }
      const b = await launch(site, { profile: first.profile, port: first.port });
      try {
        const page = b.context.pages()[0];
        await page.addInitScript(sabotage, {});
        const cdp = await b.context.newCDPSession(page);
        if (c.atLoad) await c.atLoad(b, page, cdp);
        await page.goto(b.url);
        await started(b, page);
        await openSpeedPanel(page);
        if (c.atSave) await c.atSave(b, page, cdp);
        await click(page, kForm8.aiLeft);
        const answer = await saveOnPanel(page);
        await c.mend(b, page, cdp);
        // Read by a page of the site that has no stand-ins.
        const reader = await b.context.newPage();
        await reader.goto(b.url + 'reader');
        assert.deepEqual(changes(kept, await storedSettings(reader)), {}, 'the stored file as it was');
        assert.equal(answer, 'not saved');

        // Saved again with nothing changed since: the level that was not stored is stored now.
        assert.equal(await saveOnPanel(page), 'saved');
        assert.deepEqual(changes(kept, await storedSettings(reader)), { 128: 2 });
      } finally {
        await b.close();
      }
    });
  }
});

describe("the player's saves", { concurrency: 3 }, () => {
  test('two pages of the game save different settings: both are kept', async () => {
    const b = await launch(site);
    try {
      const first = await started(b);
      const second = await b.context.newPage();
      await second.goto(b.url);
      await started(b, second);
      const defaults = Buffer.from(await first.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg'))));

      // The first page: three computer riders. The second, which still holds none: the level.
      await openSpeedPanel(first);
      for (let i = 0; i < 3; ++i) await click(first, kForm8.ridersRight);
      assert.equal(await saveOnPanel(first), 'saved');
      await openSpeedPanel(second);
      await click(second, kForm8.aiLeft);
      assert.equal(await saveOnPanel(second), 'saved');

      assert.deepEqual(changes(defaults, await storedSettings(first)), { 128: 2, 256: 3 });
      assert.equal(await first.locator('#notice').isVisible(), false);
    } finally {
      await b.close();
    }
  });

  test('settings stored by the earlier pages are read, and a save goes over them', async () => {
    const b = await launch(site);
    try {
      let page = await started(b);
      const earlier = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg'))));
      earlier[0] = 5;
      earlier[256] = 2;
      await storeSettings(page, earlier, { earlier: true });

      page = await started(b, (await openPage(b)).page);
      const loaded = await page.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg')));
      assert.deepEqual(changes(earlier, Buffer.from(loaded)), {});
      assert.equal(await page.locator('#notice').isVisible(), false);
      await openSpeedPanel(page);
      await click(page, kForm8.aiLeft);
      assert.equal(await saveOnPanel(page), 'saved');
      assert.deepEqual(changes(earlier, await storedSettings(page)), { 128: 2 });
    } finally {
      await b.close();
    }
  });

  test('storage cleared while playing: the next save stores all the player\'s settings again', async () => {
    const b = await launch(site);
    try {
      const page = await started(b);
      const defaults = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg'))));
      await playerSaves(page);
      const cdp = await b.context.newCDPSession(page);
      await cdp.send('Storage.clearDataForOrigin', { origin: b.origin, storageTypes: 'indexeddb' });
      assert.equal(await storedSettings(page), null, 'nothing stored any more');

      await click(page, kForm8.aiLeft);
      assert.equal(await saveOnPanel(page), 'saved');
      assert.deepEqual(changes(defaults, await storedSettings(page)), { 0: 5, 128: 2 });

      // And a new visit plays with them.
      const next = await openPage(b);
      await started(b, next.page);
      const loaded = await next.page.evaluate(() => Array.from(Module.FS.readFile('/settings/vandrel/vandrel.cfg')));
      assert.deepEqual(changes(defaults, Buffer.from(loaded)), { 0: 5, 128: 2 });
    } finally {
      await b.close();
    }
  });
});
