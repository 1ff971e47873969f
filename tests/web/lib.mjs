// What the browser edition's tests share: the page's folder served on localhost, Debian's
// Chromium headless under playwright-core, and reading the game's canvas.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../../scripts/serve-web.mjs';

export const kWidth = 800;
export const kHeight = 600;

// A fresh browser profile each time: no stored settings survive from another test. To see one
// profile again (the same site on the same port, so the same storage), pass the last launch's
// profile and port, with keepProfile on the launches before the last. blockSiteData: the
// browser set to keep no site data, as a player can set it.
// A phone: touch, deviceScaleFactor and isMobile as Chromium emulates them. served: the site
// served elsewhere already (a relay's address, 'http://127.0.0.1:PORT/'), where site is not.
export async function launch(site, {
  viewport = { width: 1024, height: 768 }, profile = null, port = 0, keepProfile = false,
  blockSiteData = false, hasTouch = false, deviceScaleFactor = 1, isMobile = false, served = null,
} = {}) {
  const folder = profile || mkdtempSync(join(tmpdir(), 'vandrel-chromium-'));
  setSiteDataBlocked(folder, blockSiteData);
  const server = served ? null : await serve(site, port);
  const context = await chromium.launchPersistentContext(folder, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    viewport,
    hasTouch,
    deviceScaleFactor,
    isMobile,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=user-gesture-required',
    ],
  });
  const url = served || `http://127.0.0.1:${server.address().port}/`;
  return {
    context,
    url,
    origin: url.slice(0, -1),
    port: Number(new URL(url).port),
    profile: folder,
    // The network cut: the server gone, and the browser offline.
    async cutNetwork() {
      if (!server) throw new Error('the site is served elsewhere');
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
      await context.setOffline(true);
    },
    async close() {
      await context.close();
      if (server && server.listening) server.close();
      if (!keepProfile) rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Chromium's own setting for all sites' data (cookies, storage): 2 blocks it.
function setSiteDataBlocked(profile, blocked) {
  const file = join(profile, 'Default', 'Preferences');
  let prefs = {};
  try {
    prefs = JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    // a new profile
  }
  const settings = ((prefs.profile ||= {}).default_content_setting_values ||= {});
  if (blocked) settings.cookies = 2;
  else delete settings.cookies;
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, JSON.stringify(prefs));
}

// Opens the page and records its console; errors collects every error the page reports.
export async function openPage(browser, query = '') {
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const log = { errors: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  await page.goto(browser.url + query);
  return { page, log };
}

// Polls until fn() is truthy; fails with what it waited for after the timeout.
export async function until(what, fn, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Clicks the title screen as soon as the game is loaded.
export async function startGame(page) {
  await page.waitForFunction(() => window.Module && Module.vandrelTest && Module.vandrelTest.readyMs !== undefined, null, { timeout: 30000 });
  await page.click('#start');
}

// The screen's 800 x 600 pixels, RGBA, as the game presented them last: what the canvas shows,
// scaled to its size (deviceCanvas reads the canvas itself). A page without the test hooks (the
// shipped one) has only its canvas, which is the screen itself in an 800 x 600 window.
export async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    let bytes;
    if (window.Module && Module.vandrelTest) {
      bytes = Module.vandrelTest.screen();
    } else {
      const c = document.getElementById('screen');
      if (c.width !== 800 || c.height !== 600) throw new Error(`the canvas is ${c.width} x ${c.height}, not the screen`);
      bytes = c.getContext('2d').getImageData(0, 0, 800, 600).data;
    }
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(data, 'base64');
}

// The canvas's own pixels, RGBA, with its size and the device pixels it takes on the page, once
// what the game presented last is drawn.
export async function deviceCanvas(page) {
  const got = await page.evaluate(() => {
    Module.vandrelTest.flushCanvas();
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const bytes = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return {
      width: c.width, height: c.height, rgba: btoa(s),
      shownWidth: r.width * devicePixelRatio, shownHeight: r.height * devicePixelRatio,
    };
  });
  return { ...got, rgba: Buffer.from(got.rgba, 'base64') };
}

export function pixelAt(rgba, x, y) {
  const i = (y * kWidth + x) * 4;
  return [rgba[i], rgba[i + 1], rgba[i + 2]];
}

// Where the page shows a screen pixel (its centre), in page coordinates.
export async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / kWidth, y: r.top + ((y + 0.5) * r.height) / kHeight };
}

// Where the page keeps vandrel.cfg in IndexedDB: the database, store and key it has always used.
export const kSettingsStore = {
  database: '/settings', version: 21, store: 'FILE_DATA', key: '/settings/vandrel/vandrel.cfg',
};

// The vandrel.cfg bytes stored for the page's site, read by page (any page of that site), or
// null when none are stored. A database that is not there is not made by looking.
export async function storedSettings(page) {
  const bytes = await page.evaluate((where) => new Promise((resolve, reject) => {
    const request = indexedDB.open(where.database);
    request.onupgradeneeded = () => request.transaction.abort();
    request.onerror = (e) => {
      e.preventDefault();
      if (request.error && request.error.name === 'AbortError') resolve(null);
      else reject(String(request.error));
    };
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(where.store)) {
        db.close();
        resolve(null);
        return;
      }
      const get = db.transaction(where.store).objectStore(where.store).get(where.key);
      get.onsuccess = () => {
        db.close();
        const contents = get.result && get.result.contents;
        resolve(contents ? Array.from(new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength)) : null);
      };
      get.onerror = () => reject(String(get.error));
    };
  }), kSettingsStore);
  return bytes && Buffer.from(bytes);
}

// Stores bytes as vandrel.cfg for page's site, as the page itself would; earlier: as the pages
// before it did (Emscripten's IDBFS: the bytes as the file system held them, an Int8Array, and
// an entry for the folder).
export async function storeSettings(page, bytes, { earlier = false } = {}) {
  await page.evaluate(([where, data, earlier]) => new Promise((resolve, reject) => {
    const request = indexedDB.open(where.database, where.version);
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore(where.store);
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = () => reject(String(request.error));
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction(where.store, 'readwrite');
      const store = transaction.objectStore(where.store);
      const contents = earlier ? new Int8Array(new Uint8Array(data).buffer) : new Uint8Array(data);
      store.put({ timestamp: new Date(), mode: 0o100666, contents }, where.key);
      if (earlier) store.put({ timestamp: new Date(), mode: 0o40777 }, where.key.slice(0, where.key.lastIndexOf('/')));
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onabort = () => reject(String(transaction.error));
    };
  }), [kSettingsStore, Array.from(bytes), earlier]);
}
