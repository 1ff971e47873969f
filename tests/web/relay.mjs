// A relay on loopback serving the tests' page, and a bare machine in one of its rooms: what the
// browser tests of online rooms share. The machine speaks the protocol by hand from a page of
// its own (hello, a new room, a heartbeat twice a second) and keeps every room state it is told.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

// The protocol's version as the game and the relay were built with it: the machine's hello says it.
const kProtocolVersion = Number(readFileSync(new URL('../../net/protocol.h', import.meta.url), 'utf8')
  .match(/kProtocolVersion = (\d+);/)[1]);

// vandrel-relay on a free loopback port, serving site. Resolves once it listens; stop() ends it.
export async function startRelay(binary, site, timeoutMs = 20000) {
  const relay = spawn(binary, ['--listen', '127.0.0.1:0', '--site', site], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the relay did not listen: ${log}`)), timeoutMs);
    relay.stderr.on('data', (chunk) => {
      log += chunk;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(log);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    relay.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the relay ended (${code}): ${log}`));
    });
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    log: () => log,
    stop() {
      if (relay.exitCode === null && relay.signalCode === null) relay.kill('SIGKILL');
    },
  };
}

// A machine that opens a room on the relay at url, from a new page of the browser's context.
// Resolves with the room's code once the relay has given it; states() gives every room state
// since, oldest first, as {code, you, seats: [[player, machine, connected, ready]]}.
export async function openRoom(context, url) {
  const page = await context.newPage();
  await page.goto(url + 'healthz');
  const code = await page.evaluate(([wsUrl, version]) => new Promise((resolve, reject) => {
    const ws = new WebSocket(wsUrl);
    ws.binaryType = 'arraybuffer';
    window.roomStates = [];
    const heartbeat = () => {
      // type 10, confirmed step 0, then sent, echoed sent and echoed received (8 bytes each)
      const bytes = new Uint8Array(26);
      bytes[0] = 10;
      new DataView(bytes.buffer).setBigUint64(2, BigInt(Math.round(performance.now() * 1000)), true);
      ws.send(bytes);
    };
    ws.onopen = () => {
      ws.send(new Uint8Array([1, version & 255, version >> 8, 1]));  // hello: the version, a player
      ws.send(new Uint8Array([2, 1]));        // a new room, one rider
      heartbeat();
      setInterval(heartbeat, 500);
    };
    ws.onmessage = (e) => {
      const b = new Uint8Array(e.data);
      if (b[0] !== 4) return;  // room states alone
      const seats = [];
      for (let i = 0; i < b[9]; ++i) {
        const at = 10 + 3 * i;
        seats.push([b[at], b[at + 1], !!(b[at + 2] & 1), !!(b[at + 2] & 2)]);
      }
      const state = { code: String.fromCharCode(...b.slice(1, 5)), you: b[5], seats };
      window.roomStates.push(state);
      resolve(state.code);
    };
    ws.onclose = (e) => reject(new Error(`the relay closed the test machine's room: ${e.code} ${e.reason}`));
  }), [url.replace(/^http/, 'ws') + 'room', kProtocolVersion]);
  return {
    code,
    states: () => page.evaluate(() => window.roomStates),
    close: () => page.close(),
  };
}

// The machines with seats in a room state (255, the computer's, left out).
export function machinesOf(state) {
  return [...new Set(state.seats.map((s) => s[1]).filter((m) => m !== 255))].sort();
}
