// The page in an online room, on a relay that serves it on loopback: ?room=CODE joins the room a
// bare test machine opened, ?watch=CODE watches it, a bad code is refused in words on the network
// panel and the menus go on; a page that hosts copies an invite link to itself with ?room=CODE,
// or shows it where the clipboard is refused, and the link brings another page into the room.
// VANDREL_SITE: the tests' page's folder (build-web-test/site); VANDREL_RELAY: vandrel-relay.
import assert from 'node:assert/strict';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, openPage, startGame, until } from './lib.mjs';
import { startMenuUp } from './panels.mjs';
import { machinesOf, openRoom, startRelay } from './relay.mjs';

const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.VANDREL_SITE || join(sourceDir, 'build-web-test/site');
const relayBinary = process.env.VANDREL_RELAY || join(sourceDir, 'build/vandrel-relay');

// The page joins once its startup sound is over, a few seconds after the click.
const kRoomMs = 30000;

const room = (page) => page.evaluate(() => Module.vandrelTest.room());
const news = (page) => page.evaluate(() => Module.vandrelTest.panelNews());

async function press(page, key, times = 1) {
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
}

let relay;
let browser;
before(async () => {
  relay = await startRelay(relayBinary, site);
  browser = await launch(site, { served: relay.url });
});
after(async () => {
  if (browser) await browser.close();
  if (relay) relay.stop();
});

describe('a page opened on a room', () => {
  test('?room=CODE joins the room: the relay and the page both have two machines in it', async () => {
    const machine = await openRoom(browser.context, relay.url);
    const { page, log } = await openPage(browser, `?room=${machine.code.toLowerCase()}`);
    await startGame(page);
    const joined = await until('the page in the room with the test machine', async () => {
      const state = await room(page);
      return state && machinesOf(state).length === 2 && state;
    }, kRoomMs);
    assert.equal(joined.code, machine.code);
    assert.equal(joined.you, 1, 'the page came second');
    await until('the test machine told of the page', async () => {
      const states = await machine.states();
      return machinesOf(states.at(-1)).join() === '0,1';
    });
    assert.deepEqual(log.errors, []);
    await machine.close();
  });

  test('?watch=CODE watches the room: no seat of its own, the room as its machine has it', async () => {
    const machine = await openRoom(browser.context, relay.url);
    const { page, log } = await openPage(browser, `?watch=${machine.code}`);
    await startGame(page);
    const watched = await until('the page watching', () => room(page), kRoomMs);
    assert.equal(watched.code, machine.code);
    assert.equal(watched.you, 255, 'a spectator');
    assert.equal(await news(page), 'Watching the room');
    assert.deepEqual(machinesOf(watched), [0]);
    assert.deepEqual(watched.seats, (await machine.states()).at(-1).seats);
    assert.deepEqual(log.errors, []);
    await machine.close();
  });

  // Each refused in words on the network panel; Esc twice then leads to the start menu.
  const absent = (code) => (code === 'ZZZZ' ? 'YYYY' : 'ZZZZ');
  const refused = [
    { name: 'a code too short', query: () => '?room=AB', words: () => "The link's room code 'AB' is not 4 letters of" },
    { name: 'letters not in codes', query: () => '?watch=AB1O', words: () => "The link's room code 'AB1O' is not 4 letters of" },
    { name: 'joining and watching at once', query: (code) => `?room=${code}&watch=${code}`, words: () => 'The link both joins and watches a room' },
    // The relay's own words.
    { name: 'a code with no room', query: (code) => `?room=${absent(code)}`, words: (code) => `No room ${absent(code)}` },
  ];
  for (const c of refused) {
    test(`${c.name} is refused in words and the game stays usable`, async () => {
      const machine = await openRoom(browser.context, relay.url);
      const { page, log } = await openPage(browser, c.query(machine.code));
      await startGame(page);
      const words = c.words(machine.code);
      await until(`"${words}" on the network panel`, async () => (await news(page)).startsWith(words), kRoomMs);
      assert.equal(await room(page), null);
      await press(page, 'Escape', 2);
      await startMenuUp(page);
      assert.deepEqual(machinesOf((await machine.states()).at(-1)), [0], 'nobody came into the room');
      assert.deepEqual(log.errors, []);
      await machine.close();
    });
  }
});

describe('Copy invite link', () => {
  test('a page that hosts copies a link to itself with ?room=CODE, or shows it, and the link brings another page in', async () => {
    const { page, log } = await openPage(browser);
    await startGame(page);
    await startMenuUp(page);
    // By the keys: Config Game Options, Config Network Options, Host Online Game.
    await press(page, 'ArrowDown', 3);
    await press(page, 'Enter');
    await press(page, 'ArrowDown', 3);
    await press(page, 'Enter');
    await press(page, 'ArrowDown');
    await press(page, 'Enter');
    const hosted = await until('the room the page hosts', () => room(page), kRoomMs);
    await until('the panel offering the invite', async () => (await news(page)).includes('Copy invite link'));
    const link = `${browser.origin}/?room=${hosted.code}`;

    // Down past Join, Leave and Back to "Copy invite link", with the clipboard granted.
    await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: browser.origin });
    await press(page, 'ArrowDown', 4);
    await press(page, 'Enter');
    await until('the word that the link was copied', () => page.evaluate(() => document.getElementById('invite-told').textContent.startsWith('Invite link copied')));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    assert.equal(await page.locator('#invite-link-text').isVisible(), false);

    // Where the clipboard is refused the link is shown, selected, until Escape puts it away.
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
    });
    await press(page, 'Enter');
    await until('the link shown', () => page.locator('#invite-link-text').isVisible());
    assert.equal(await page.locator('#invite-link-text').inputValue(), link);
    assert.match(await page.locator('#invite-told').textContent(), /copy the invite link by hand/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'invite-link-text');
    await press(page, 'Escape');
    assert.equal(await page.locator('#invite').isVisible(), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.ok(await room(page), 'Escape in the link left the room alone');

    // The link brings a second page into the host's room.
    const guest = await browser.context.newPage();
    await guest.goto(link);
    await startGame(guest);
    await until('the guest in the host\'s room', async () => {
      const state = await room(page);
      return state && machinesOf(state).join() === '0,1';
    }, kRoomMs);
    assert.equal((await room(guest)).code, hosted.code);
    assert.deepEqual(log.errors, []);
    await guest.close();
  });
});
