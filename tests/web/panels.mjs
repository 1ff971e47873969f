// The game's menus and panels on the page's canvas, for the browser tests: where things are on
// the screen, pointing at them, and waiting for the picture to answer.
import { canvasPixels, pagePoint, until } from './lib.mjs';

// Screen pixels of the menus (the start menu's four items share their places with the other
// stacked menus).
export const kItems = { first: [323, 238], second: [323, 278], third: [323, 318], fourth: [323, 358] };
export const kItemBox = { x: 195, y: 223, w: 257, h: 33 };  // the first stacked item
// The speed and A.I. panel is one row taller than the menus (the computer riders), so it stands
// higher. Its bars' arrows: left lowers the value, right raises it.
export const kForm8 = {
  left: [267, 219], aiLeft: [267, 283], ridersRight: [387, 347],
  back: [259, 391], save: [395, 391], beside: [200, 420],  // the panel, below its items
  box: { x: 171, y: 167, w: 312, h: 266 },
  saveBox: { x: 331, y: 375, w: 129, h: 33 },  // the "Save Config" item
};

export function region(rgba, { x, y, w, h }) {
  const rows = [];
  for (let r = y; r < y + h; ++r) rows.push(rgba.subarray((r * 800 + x) * 4, (r * 800 + x + w) * 4));
  return Buffer.concat(rows);
}
export function greenCount(rgba, box) {
  const px = region(rgba, box);
  let n = 0;
  for (let i = 0; i < px.length; i += 4) if (px[i] === 0 && px[i + 1] > 128 && px[i + 2] === 0) ++n;
  return n;
}

export async function click(page, [x, y]) {
  const p = await pagePoint(page, x, y);
  await page.mouse.click(p.x, p.y);
}
export async function move(page, [x, y]) {
  const p = await pagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
}
// Waits for the canvas's pixels in box to change from before, and returns the new picture.
export async function untilChanged(page, what, box, before) {
  let now;
  await until(what, async () => {
    now = await canvasPixels(page);
    return !region(now, box).equals(region(before, box));
  });
  return now;
}
// A region once two looks in a row agree: the first changed frame may still be half drawn.
export async function steadyRegion(page, box) {
  let last = null;
  return until('a steady picture', async () => {
    const now = region(await canvasPixels(page), box);
    const steady = last !== null && now.equals(last);
    last = now;
    return steady && now;
  });
}
export async function startMenuUp(page) {
  return until('the start menu', async () => {
    const px = await canvasPixels(page);
    return greenCount(px, kItemBox) > 200 && px;
  });
}
// The speed panel: Config Game Options, Config A.I. and Speed Options.
export async function openSpeedPanel(page) {
  let px = await canvasPixels(page);
  await click(page, kItems.third);
  px = await untilChanged(page, 'the options menu', kItemBox, px);
  await click(page, kItems.second);
  return untilChanged(page, 'the speed panel', kForm8.box, px);
}
