// The browser's side of a round between a page and a desktop game: the tests' page in headless
// Chromium, opened on a room by its link (?room=CODE), says it is ready, turns its rider once
// the round is under way and waits for the round's end. It appends what it has done to a file,
// a line each, for the test that reads it:
//   joined                 the page is in the room with another machine
//   running                the round is under way
//   turned PLAYER          its rider, player PLAYER, turned
//   over STEP HASH         the round's end it told the relay: its last step and final hash
//   failed WORDS           it could not go on
// Then it waits to be stopped, at most kLifeMs in all. Usage:
//   node page_in_room.mjs PAGE_LINK PROFILE_DIR REPORT_FILE
import { appendFileSync } from 'node:fs';
import { launch, openPage, startGame, until } from '../../web/lib.mjs';

const [link, profile, report] = process.argv.slice(2);
const kLifeMs = 240000;
const kStepMs = 120000;  // any one wait
const say = (line) => appendFileSync(report, line + '\n');
setTimeout(() => process.exit(3), kLifeMs).unref();

const url = new URL(link);
const browser = await launch(null, { served: url.origin + '/', profile, keepProfile: true });
const stop = async () => {
  await browser.close().catch(() => {});
  process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);

const test = (page, fn, arg) => page.evaluate(fn, arg);
try {
  const { page, log } = await openPage(browser, url.search);
  page.on('console', (m) => {
    if (/round over|out of step/.test(m.text())) say('# ' + m.text());
  });
  await startGame(page);
  const joined = await until('two machines in the room', async () => {
    const room = await test(page, () => Module.vandrelTest.room());
    return room && new Set(room.seats.map((s) => s[1]).filter((m) => m !== 255)).size === 2 && room;
  }, kStepMs);
  const player = joined.seats.find((s) => s[1] === joined.you)[0];
  say('joined');

  // Space at the room's prompt until the relay has it as ready (the prompt may still be coming).
  await until('this machine ready', async () => {
    const room = await test(page, () => Module.vandrelTest.room());
    if (room.seats.find((s) => s[1] === room.you)[3]) return true;
    if (await test(page, () => Module.vandrelTest.steps()) > 0) return true;
    await page.keyboard.press('Space');
    await new Promise((r) => setTimeout(r, 250));
    return false;
  }, kStepMs);
  await until('the round under way', async () => await test(page, () => Module.vandrelTest.steps()) > 0, kStepMs);
  say('running');

  // Across its heading: Down from left or right (1 right, 2 down, 3 left, 4 up), else Right.
  const heading = await test(page, (p) => Module.vandrelTest.direction(p), player);
  const [key, want] = heading === 1 || heading === 3 ? ['ArrowDown', 2] : ['ArrowRight', 1];
  await page.keyboard.down(key);
  await until('the page\'s rider to turn', async () => await test(page, (p) => Module.vandrelTest.direction(p), player) === want, kStepMs);
  await page.keyboard.up(key);
  say(`turned ${player}`);

  const over = await until('the round\'s end', () => test(page, () => Module.vandrelTest.roundOver()), kStepMs);
  say(`over ${over.step} ${over.hash}`);
  if (log.errors.length) say('# page errors: ' + log.errors.join(' | '));
} catch (e) {
  say('failed ' + String(e.message || e).replace(/\n/g, ' '));
}
