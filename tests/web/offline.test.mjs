// The browser edition as an installed app: the browser finds nothing against installing it, and
// after one visit the worker's kept site plays with the network gone; a new build is kept and
// served as a whole, never mixed with the old one.
// VANDREL_SITE: the tests' page's folder (build-web-test/site, built with its test hooks).
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { canvasPixels, launch, openPage, pixelAt, startGame, until } from './lib.mjs';
import { click, kItemBox, kItems, startMenuUp, untilChanged } from './panels.mjs';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.VANDREL_SITE || join(sourceDir, 'build-web-test/site');

// Once the worker has kept the site and answers for the page.
const kept = (page) => page.evaluate(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller));

describe('installed and offline', () => {
  test('the browser reports nothing against installing the page', async () => {
    const b = await launch(site);
    try {
      const { page, log } = await openPage(b);
      await until('the worker', () => page.evaluate(() => navigator.serviceWorker.ready.then(() => true)));
      const cdp = await page.context().newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const parsed = JSON.parse(manifest.data);
      assert.equal(parsed.display, 'fullscreen');
      assert.equal(parsed.orientation, 'landscape');
      assert.deepEqual(log.errors, []);
    } finally {
      await b.close();
    }
  });

  test('after one visit, with the network cut, a reload plays a round', async () => {
    const b = await launch(site);
    try {
      const { page } = await openPage(b);
      // The worker takes the page over once it has kept every file.
      await page.reload();
      await until('the site kept', () => kept(page));
      await b.cutNetwork();
      const { log } = await openPage(b);
      await startGame(page);
      let px = await startMenuUp(page);
      await click(page, kItems.first);
      px = await untilChanged(page, 'the prompt', kItemBox, px);
      await page.keyboard.press('Space');
      await until('the round', async () => pixelAt(await canvasPixels(page), 5 + 26, 35 + 547).join() === '0,255,0', 20000);
      // The sounds came from the kept site too: none is missing.
      assert.deepEqual(log.lines.filter((l) => l.includes('could not be fetched')), []);
    } finally {
      await b.close();
    }
  });

  test('a new build is kept whole and takes over on the title screen, never mixed with the old', async () => {
    const copy = mkdtempSync(join(tmpdir(), 'vandrel-site-'));
    try {
      cpSync(site, copy, { recursive: true });
      const b = await launch(copy);
      try {
        const { page } = await openPage(b);
        await page.reload();
        await until('the site kept', () => kept(page));
        const build = () => page.evaluate(() => fetch('sw.js').then((r) => r.text()).then((t) => /kBuild = '([0-9a-f]+)'/.exec(t)[1]));
        const old = await build();
        // A new build on the server: its page and its worker (a new id) together.
        writeFileSync(join(copy, 'page.js'), readFileSync(join(copy, 'page.js'), 'utf8') + '\nwindow.vandrelNewBuild = true;\n');
        writeFileSync(join(copy, 'sw.js'), readFileSync(join(copy, 'sw.js'), 'utf8').replace(old, 'f'.repeat(16)));
        // The old build is served until the new one is kept; then the page on its title screen
        // loads again from the new one.
        await openPage(b);
        await until('the new build', () => page.evaluate(() => window.vandrelNewBuild === true).catch(() => false), 30000);
        const caches = await page.evaluate(() => caches.keys());
        assert.deepEqual(caches, ['vandrel-' + 'f'.repeat(16)], 'the old build\'s files gone');
        await startGame(page);
        await startMenuUp(page);
      } finally {
        await b.close();
      }
    } finally {
      rmSync(copy, { recursive: true, force: true });
    }
  });
});
