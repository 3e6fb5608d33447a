// The browser page as bench/key_to_sound.py drives the desktop game: it starts Chromium with the
// command it is given (a window showing the page) and speaks to it over the DevTools pipe, opens
// the song whose name it is given from the home screen or the song list, and answers each "dump"
// line on its stdin with one JSON line: the page probe's state (the screen, the run and its due
// column) and the page's sound output (SDL's buffer, the audio context's rate and latencies).
// The page packages ready-made tiles for some songs of its catalogue; the bench serves a song of
// its own under that song's address, so the packaged tiles are dropped from the page's memory
// before the song opens and the page makes the tiles from the song it downloads.
//   node bench/page_driver.mjs SONG_NAME STORE_ID BROWSER_LOG CHROMIUM [ARGUMENT...]
// The keys themselves are pressed from outside, on the X server; nothing here touches the timing.
import { spawn } from 'node:child_process';
import { openSync } from 'node:fs';
import { createInterface } from 'node:readline';

import { devtoolsPipe } from '../tests/web/devtools_pipe.mjs';

const [songName, storeID, browserLog, ...command] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium with its DevTools protocol on a pipe (tests/web/devtools_pipe.mjs).
const log = openSync(browserLog, 'w');
const browser = spawn(command[0], [...command.slice(1), '--remote-debugging-pipe'],
                      { stdio: ['ignore', log, log, 'pipe', 'pipe'] });
const stop = () => { browser.kill(); process.exit(0); };
process.on('SIGTERM', stop);
browser.on('exit', (code) => {
  console.error(`page_driver: chromium exited (${code}); see ${browserLog}`);
  process.exit(1);
});
const { send: sendTo } = devtoolsPipe(browser);

// The page's DevTools session once the window shows it: send(method, params) and
// evaluate(expression).
async function openSession() {
  for (;;) {
    const { targetInfos } = await sendTo('Target.getTargets');
    // The window's first target may still be a blank one the page replaces.
    const page = targetInfos.find((t) => t.type === 'page' && t.url.includes('index.html'));
    if (page) {
      const { sessionId } = await sendTo('Target.attachToTarget',
                                         { targetId: page.targetId, flatten: true });
      const send = (method, params) => sendTo(method, params, sessionId);
      // Undefined while the page has no context to answer in (it is still loading).
      const evaluate = (expression) => send('Runtime.evaluate', { expression, returnByValue: true })
        .then((result) => (result.exceptionDetails ? undefined : result.result.value), () => undefined);
      return { send, evaluate };
    }
    await sleep(100);
  }
}

let session = null;

async function state() {
  const found = session && await session.evaluate(`(() => {
    if (typeof Module === 'undefined' || !Module.calledRun) return { screen: '' };
    const state = JSON.parse(Module.UTF8ToString(Module._keystride_page_probe()));
    state.screen ??= '';  // the probe says {} until the game has started
    const audio = Module.SDL2?.audio, context = Module.SDL2?.audioContext;
    state.page = { bufferFrames: audio?.scriptProcessorNode?.bufferSize ?? 0,
                   sampleRate: context?.sampleRate ?? 0, contextState: context?.state ?? '',
                   baseLatencyMs: 1000 * (context?.baseLatency ?? 0),
                   outputLatencyMs: 1000 * (context?.outputLatency ?? 0) };
    return state;
  })()`);
  return found ?? { screen: '' };
}

// Answered at once, also before the page is there and while the song opens: the caller waits for
// the run's column. A page still compiling its code answers late: an empty state then, and the
// caller asks again.
const lines = createInterface({ input: process.stdin });
let answering = Promise.resolve();
lines.on('line', (line) => {
  if (line.trim() !== 'dump') return;
  const answer = Promise.race([state().catch(() => ({ screen: '' })),
                               sleep(1000).then(() => ({ screen: '' }))]);
  answering = answering.then(async () => process.stdout.write(JSON.stringify(await answer) + '\n'));
});
lines.on('close', () => answering.then(stop));

// A finger on a button, as a player taps it.
async function tap(button) {
  const point = { x: button.x, y: button.y, id: 1 };
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await sleep(60);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Home, the daily gift put aside, then the song: on the home screen or the song list.
async function openSong() {
  const deadline = Date.now() + 60 * 1000;
  while (Date.now() < deadline) {
    const now = await state();
    const find = (test) => now.buttons?.find(test);
    if (now.screen === 'MainGame') return;
    const later = find((b) => b.names.includes('DailyLater'));
    const song = find((b) => b.texts.includes(songName));
    const list = find((b) => b.texts.includes('Songs'));
    if (later) {
      await tap(later);
    } else if (song && now.popups.length === 0) {
      await session.evaluate(`(() => { const path = '/resources/songs/${storeID}.json';
        try { Module.FS.unlink(path); } catch (error) {} })()`);
      await tap(song);
    } else if (now.screen === 'HomeUI' && list && now.popups.length === 0) {
      await tap(list);
    }
    await sleep(500);
  }
  console.error(`page_driver: the page did not open "${songName}": ${JSON.stringify(await state())}`);
  process.exit(1);
}

const opened = await openSession();
await opened.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
session = opened;
await openSong();
