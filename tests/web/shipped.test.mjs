// The page to ship holds none of the test build's hooks (the manual clock, the timing probe,
// Module.vandrelTest, the exported file system), and plays as it should without them.
// VANDREL_SHIPPED_SITE: the shipped page's folder (build-web/site); VANDREL_SITE: the tests'
// page (build-web-test/site), which must hold every hook looked for, or the look proves nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, until } from './lib.mjs';
import { startMenuUp } from './panels.mjs';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const shipped = process.env.VANDREL_SHIPPED_SITE || join(sourceDir, 'build-web/site');
const tests = process.env.VANDREL_SITE || join(sourceDir, 'build-web-test/site');

const kFiles = ['index.html', 'page.js', 'page.css', 'vandrel.js', 'vandrel.wasm', 'sw.js', 'manifest.webmanifest'];
// What only the test hooks bring: their query words, their names, the file system's export.
const kTraces = ['manualclock', 'probe', 'vandrelTest', 'vandrel_test_', 'Module["FS"]'];

function tracesIn(site) {
  const found = new Set();
  for (const file of kFiles) {
    const text = readFileSync(join(site, file)).toString('latin1').toLowerCase();
    for (const trace of kTraces) if (text.includes(trace.toLowerCase())) found.add(trace);
  }
  return [...found].sort();
}

describe('the shipped page', () => {
  test('its files hold none of the test hooks that the tests\' page holds', () => {
    assert.deepEqual(tracesIn(tests), [...kTraces].sort());
    assert.deepEqual(tracesIn(shipped), []);
  });

  test('it plays on the real clock whatever the address asks, and offers tests no way in', async () => {
    // At 800 x 600 the canvas is the screen, pixel for pixel.
    const b = await launch(shipped, { viewport: { width: 800, height: 600 } });
    try {
      const page = b.context.pages()[0];
      await page.goto(b.url + '?manualclock&probe');
      await until('the page ready for the click', async () =>
        (await page.locator('#start-prompt').textContent()) === 'Click or press a key to play');
      await page.click('#start');
      // The start menu comes once the startup sound is over: time runs.
      await startMenuUp(page);
      assert.deepEqual(await page.evaluate(() => [typeof Module.vandrelTest, typeof Module.FS]),
        ['undefined', 'undefined']);
    } finally {
      await b.close();
    }
  });
});
