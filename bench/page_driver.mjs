// The browser page as bench/key_to_sound.py drives the desktop game: attached to the page a
// Chromium window already shows (through its DevTools port), it opens the song whose name it is
// given from the home screen or the song list, and answers each "dump" line on its stdin with one
// JSON line: the page probe's state (the screen, the run and its due column) and the page's sound
// output (SDL's buffer, the audio context's rate and latencies).
// The page packages ready-made tiles for some songs of its catalogue; the bench serves a song of
// its own under that song's address, so the packaged tiles are dropped from the page's memory
// before the song opens and the page makes the tiles from the song it downloads.
//   node --experimental-websocket bench/page_driver.mjs DEVTOOLS_PORT SONG_NAME STORE_ID
// The keys themselves are pressed from outside, on the X server; nothing here touches the timing.
import { createInterface } from 'node:readline';

const [port, songName, storeID] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's DevTools session once it is open: send(method, params) and evaluate(expression).
async function openSession() {
  let socket = null;
  for (let attempt = 0; !socket; ++attempt) {
    try {
      const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      // The window's first target may still be a blank one the page replaces.
      const page = targets.find((t) => t.type === 'page' && t.url.includes('index.html'));
      if (page) socket = new WebSocket(page.webSocketDebuggerUrl);
    } catch (error) {
      if (attempt > 300) throw error;
    }
    if (!socket) await sleep(100);
  }
  await new Promise((resolve) => socket.addEventListener('open', resolve));
  let nextId = 1;
  const waiting = new Map();
  socket.addEventListener('message', (event) => {
    const message = JSON.parse(event.data);
    if (!message.id || !waiting.has(message.id)) return;
    const { resolve, reject } = waiting.get(message.id);
    waiting.delete(message.id);
    if (message.error) reject(new Error(JSON.stringify(message.error)));
    else resolve(message.result);
  });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, { resolve, reject });
    socket.send(JSON.stringify({ id, method, params }));
  });
  // Undefined while the page has no context to answer in (it is still loading).
  const evaluate = (expression) => send('Runtime.evaluate', { expression, returnByValue: true })
    .then((result) => (result.exceptionDetails ? undefined : result.result.value), () => undefined);
  return { send, evaluate };
}

let session = null;

async function state() {
  const found = session && await session.evaluate(`(() => {
    if (typeof Module === 'undefined' || !Module.calledRun) return { screen: '' };
    const state = JSON.parse(Module.UTF8ToString(Module._keystride_page_probe()));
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
  const answer = Promise.race([state(), sleep(1000).then(() => ({ screen: '' }))]);
  answering = answering.then(async () => process.stdout.write(JSON.stringify(await answer) + '\n'));
});
lines.on('close', () => answering.then(() => process.exit(0)));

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
