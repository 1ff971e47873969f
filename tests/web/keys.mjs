// The 74 assignable keys as the game's key table lists them (input/key_table.h: code and name),
// and the KeyboardEvent.code of each key named so on a US keyboard.
import { readFileSync } from 'node:fs';

export const kDomCodeOfName = {
  ',': 'Comma', '-': 'Minus', Num7: 'Numpad7', Num8: 'Numpad8', Num9: 'Numpad9', Num4: 'Numpad4',
  Num5: 'Numpad5', Num6: 'Numpad6', Num1: 'Numpad1', Num2: 'Numpad2', Num3: 'Numpad3',
  Num0: 'Numpad0', LCtrl: 'ControlLeft', LShift: 'ShiftLeft', RShift: 'ShiftRight',
  RCtrl: 'ControlRight', Tab: 'Tab', Back: 'Backspace', Insert: 'Insert', Del: 'Delete',
  End: 'End', Pause: 'Pause', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
  Right: 'ArrowRight',
};

export function domCodeOf(name) {
  if (/^[A-Z]$/.test(name)) return 'Key' + name;
  if (/^[0-9]$/.test(name)) return 'Digit' + name;
  if (/^F[0-9]+$/.test(name)) return name;
  return kDomCodeOfName[name];
}

// [{code, name}] read from the key table's source.
export function listedKeys(sourceDir) {
  const text = readFileSync(`${sourceDir}/input/key_table.h`, 'utf8');
  const table = text.slice(text.indexOf('kListedKeys = {{'), text.indexOf('}};'));
  return [...table.matchAll(/\{(\d+), "([^"]+)"\}/g)].map((m) => ({ code: Number(m[1]), name: m[2] }));
}
