// The browser build in headless Chromium as a phone shows it (390×844 CSS pixels at device scale
// 3, with touch), driven through the DevTools protocol: the page loads to the home screen, its
// canvas fills the screen with a backing store of at most twice the CSS size, the game's view and
// the board fill the whole phone (no bands above and below a 9:16 view), a tap on a song
// opens its board, Space starts the run and the board keeps its frame rate, a MIDI keyboard (a
// Web MIDI access object the test puts in the page) plays the run's tiles, the catalogue comes
// from the content server the address names, the page came gzipped, the player's data survives
// a reload, a second tab runs no game, a start with no network reaches home from the service
// worker's cache, a language font that could not be fetched arrives when the network is back
// (the English texts showing until then), each language's font is there when its home screen
// shows, and the page's sound buffer follows its audio-buffer parameter.
//   node tests/web/page_test.mjs URL OUT_DIR
// Prints the figures it measured as one JSON line; exits 1 naming the first failed check.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { devtoolsPipe } from './devtools_pipe.mjs';

const [url, outDir] = process.argv.slice(2);
const kHomeSeconds = 3;   // the goal for load to home on the loopback server
const kMinFps = 55;       // a 60 Hz board, with room for the headless compositor's jitter
const kSong = 'Amazing Grace';
const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const kMaxBackingScale = 2;  // backing store pixels per CSS pixel

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function fail(message) {
  console.error('page_test: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// Chromium with its DevTools protocol on a pipe (devtools_pipe.mjs).
async function launchBrowser(profile) {
  const browser = spawn('chromium', [
    '--headless=new', '--no-sandbox', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    `--window-size=${kPhone.width},${kPhone.height}`, '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--no-first-run', '--no-default-browser-check', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let said = '';
  browser.stderr.on('data', (chunk) => { said += chunk; });
  const exited = new Promise((resolve) => browser.on('exit', resolve));
  return { browser, exited, ...devtoolsPipe(browser, () => 'chromium exited: ' + said) };
}

// One page's DevTools session: send(method, params) and the console messages it printed. The
// browser's first tab, or a new one opened on `address`.
async function openPage(connection, address = null) {
  const targetId = address
    ? (await connection.send('Target.createTarget', { url: address })).targetId
    : (await connection.send('Target.getTargets')).targetInfos.find((t) => t.type === 'page').targetId;
  const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
  const console = [];
  const listeners = new Map();  // DevTools event name → its handler
  connection.sessions.set(sessionId, (message) => {
    if (listeners.has(message.method)) listeners.get(message.method)(message.params);
    if (message.method === 'Runtime.consoleAPICalled') {
      console.push(message.params.args.map((a) => a.value).join(' '));
    }
  });
  const send = (method, params = {}) => connection.send(method, params, sessionId);
  const evaluate = async (expression) => {
    const result = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    const thrown = result.exceptionDetails;
    if (thrown) throw new Error(`${expression}: ${thrown.exception?.description ?? thrown.text}`);
    return result.result.value;
  };
  const on = (method, handler) => listeners.set(method, handler);
  const close = () => {
    connection.sessions.delete(sessionId);
    return connection.send('Target.detachFromTarget', { sessionId });
  };
  return { send, evaluate, on, console, close };
}

const probe = (page) => page.evaluate(
  `typeof Module !== 'undefined' && Module.calledRun
     ? JSON.parse(Module.UTF8ToString(Module._keystride_page_probe())) : {}`);

// The probe's state once the screen is on top with a button that shows `text`.
async function waitForScreen(page, screen, text, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const state = await probe(page);
    const button = state.buttons?.find((b) => b.texts.includes(text));
    if (state.screen === screen && button) return { state, button };
    if (Date.now() > deadline) {
      fail(`no ${screen} screen with "${text}" after ${seconds} s (last: ${JSON.stringify(state)}); ` +
           `the page said:\n${page.console.join('\n')}`);
    }
    await sleep(50);
  }
}

async function screenshot(page, name) {
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(join(outDir, name), Buffer.from(data, 'base64'));
}

// A finger on a point of the page, in CSS pixels.
async function tap(page, x, y) {
  const point = { x, y, id: 1 };
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await sleep(60);
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function key(page, code, key, keyCode) {
  for (const type of ['keyDown', 'keyUp']) {
    await page.send('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: keyCode });
  }
}

// The home screen with its songs; the first start of a day's gift is put aside with Later.
// `onHome` runs once the home screen is up, before anything is tapped.
async function loadToHome(page, onHome = async () => {}, address = url) {
  const started = Date.now();
  await page.send('Page.navigate', { url: address });
  const deadline = started + 20 * 1000;
  let homeAt = 0;  // the home screen is up, whatever popup comes over it
  for (;;) {
    const state = await probe(page);
    if (state.screen === 'HomeUI' && !homeAt) {
      homeAt = Date.now();
      await onHome();
    }
    const song = state.buttons?.find((b) => b.texts.includes(kSong));
    if (state.screen === 'HomeUI' && song) return { song, seconds: (homeAt - started) / 1000 };
    const later = state.buttons?.find((b) => b.names.includes('DailyLater'));
    if (later) {
      await tap(page, later.x, later.y);
      await sleep(500);
    }
    if (Date.now() > deadline) {
      fail(`no HomeUI screen with "${kSong}" after 20 s (last: ${JSON.stringify(state)}); ` +
           `the page said:\n${page.console.join('\n')}`);
    }
    await sleep(50);
  }
}

// Chooses the language for the next load, as the language popup leaves it in the settings. The
// game does not know: the page then goes as one the browser drops, without the game's last save
// (its own settings) over the file.
const chooseLanguage = (page, language) => page.evaluate(`new Promise((resolve, reject) => {
  Module._keystride_page_left = () => {};
  const FS = Module.FS;
  const settings = JSON.parse(new TextDecoder().decode(FS.readFile('/data/settings.json')));
  settings.Language = ${JSON.stringify(language)};
  FS.writeFile('/data/settings.json', JSON.stringify(settings));
  FS.syncfs(false, (error) => error ? reject(error) : resolve(true));
})`);

// A Web MIDI access object with one keyboard, in place of the browser's, asked for at the first
// gesture; `window.testMidi.send(bytes)` plays on it.
const kFakeWebMidi = `(() => {
  const input = { id: 'test-keyboard', name: 'Test Keyboard', type: 'input', state: 'connected',
                  onmidimessage: null };
  const access = { inputs: new Map([[input.id, input]]), outputs: new Map(), onstatechange: null };
  window.testMidi = { asked: false, send: (bytes) => input.onmidimessage &&
                      input.onmidimessage({ data: new Uint8Array(bytes) }) };
  navigator.requestMIDIAccess = () => { window.testMidi.asked = true; return Promise.resolve(access); };
})()`;

// Strikes a MIDI key `count` times, a key every `ms`, each held half of that.
async function strikeMidi(page, count, ms) {
  for (let i = 0; i < count; ++i) {
    await page.evaluate(`window.testMidi.send([0x90, 60, 100])`);
    await sleep(ms / 2);
    await page.evaluate(`window.testMidi.send([0x80, 60, 0])`);
    await sleep(ms / 2);
  }
}

const hasFile = (page, path) => page.evaluate(
  `(() => { try { Module.FS.stat(${JSON.stringify(path)}); return true; } catch (e) { return false; } })()`);

const savedProfile = (page) => page.evaluate(
  `JSON.parse(new TextDecoder().decode(Module.FS.readFile('/data/lkh456')))`);

const deviceID = (page) => page.evaluate(
  `JSON.parse(new TextDecoder().decode(Module.FS.readFile('/data/settings.json'))).deviceID`);

// A box of the probe's (CSS pixels left, top, right, bottom) covers the whole phone: a 19.5:9
// screen leaves no bands above and below a 9:16 view.
function fillsThePage(what, box) {
  const page = [0, 0, kPhone.width, kPhone.height];
  if (!box || box.some((edge, i) => Math.abs(edge - page[i]) > 1)) {
    fail(`${what} covers ${JSON.stringify(box)} of the ${kPhone.width}x${kPhone.height} page`);
  }
}

async function main() {
  const profile = mkdtempSync(join(tmpdir(), 'keystride-chromium-'));
  const connection = await launchBrowser(profile);
  try {
    const page = await openPage(connection);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Network.enable');
    await page.send('Emulation.setDeviceMetricsOverride', kPhone);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kFakeWebMidi });

    // The browser holds the sound back until a gesture; the first tap must start it.
    const audioState = () => page.evaluate(`Module.SDL2?.audioContext?.state`);
    let silentAtHome = '';
    const first = await loadToHome(page, async () => { silentAtHome = await audioState(); });
    // The catalogue came from the content server through the browser's fetch.
    const fellBack = page.console.find((line) => line.includes('Failed to download'));
    if (fellBack) fail(`the page did not reach its content server: ${fellBack}`);
    await sleep(1000);  // past the screen's opening animation
    await screenshot(page, 'home.png');
    if (first.seconds > kHomeSeconds) fail(`home took ${first.seconds} s, more than ${kHomeSeconds} s`);
    const screen = await page.evaluate(`(() => {
      const canvas = document.getElementById('canvas'), box = canvas.getBoundingClientRect();
      const wasm = performance.getEntriesByType('resource').find((e) => e.name.endsWith('index.wasm'));
      return { css: [box.width, box.height], page: [innerWidth, innerHeight],
               backing: [canvas.width, canvas.height],
               wasm: wasm && [wasm.encodedBodySize, wasm.decodedBodySize] }; })()`);
    if (screen.css[0] !== screen.page[0] || screen.css[1] !== screen.page[1]) {
      fail(`the canvas is ${screen.css} CSS pixels on a page of ${screen.page}`);
    }
    fillsThePage('the view', (await probe(page)).view);
    if (screen.backing[0] > kMaxBackingScale * screen.css[0] + 1 ||
        screen.backing[1] > kMaxBackingScale * screen.css[1] + 1) {
      fail(`the backing store is ${screen.backing} for ${screen.css} CSS pixels`);
    }
    if (!screen.wasm || !(screen.wasm[0] < screen.wasm[1])) {
      fail(`index.wasm did not come compressed (${screen.wasm})`);
    }

    // The song list, and back home.
    for (const [screenName, button, shot] of [['SongList', 'Songs', 'songs.png'], ['HomeUI', 'Home', null]]) {
      const menu = (await probe(page)).buttons.find((b) => b.texts.includes(button));
      if (!menu) fail(`no "${button}" button on the menu bar`);
      await tap(page, menu.x, menu.y);
      await waitForScreen(page, screenName, button, 5);
      await sleep(1000);
      if (shot) await screenshot(page, shot);
    }
    first.song = (await waitForScreen(page, 'HomeUI', kSong, 5)).button;

    if (silentAtHome !== 'suspended') fail(`sound was ${silentAtHome} before any tap`);
    await tap(page, first.song.x, first.song.y);
    await sleep(200);
    if (await audioState() !== 'running') fail(`sound was ${await audioState()} after the first tap`);
    const audioFrames = await page.evaluate(`Module.SDL2.audio.scriptProcessorNode.bufferSize`);
    await waitForScreen(page, 'MainGame', 'Listen', 10);
    await sleep(1500);  // the start tile waits a moment before it takes a touch
    await key(page, 'Space', ' ', 32);
    // Any key of the keyboard plays the lowest tile due; the page asked for MIDI at the first tap.
    await strikeMidi(page, 6, 200);
    const midiRun = await probe(page);
    if (!(await page.evaluate('window.testMidi.asked'))) fail('the page never asked for Web MIDI');
    if (midiRun.midi?.api !== 'web' || !midiRun.midi?.connected) {
      fail(`the test keyboard was not connected: ${JSON.stringify(midiRun.midi)}`);
    }
    if (midiRun.run?.state !== 'playing' || midiRun.run.score < 3) {
      fail(`six MIDI keys left the run at ${JSON.stringify(midiRun.run)}`);
    }
    const fps = await page.evaluate(`new Promise((resolve) => {
      let frames = 0; const start = performance.now();
      const step = (now) => { frames++; if (now - start < 2000) requestAnimationFrame(step);
                              else resolve(frames * 1000 / (now - start)); };
      requestAnimationFrame(step); })`);
    await screenshot(page, 'board.png');
    fillsThePage('the board', (await probe(page)).board);
    if (fps < kMinFps) fail(`the board ran at ${fps.toFixed(1)} fps, under ${kMinFps}`);

    // The game saves its settings at the first start; a reload must find the same ones.
    const before = await deviceID(page);
    await sleep(500);  // the write to IndexedDB is asynchronous
    const second = await loadToHome(page);
    const after = await deviceID(page);
    if (!before || before !== after) fail(`the saved device id was ${before}, after a reload ${after}`);
    // Leaving the page ended the run under way as a desktop quit does: its best and its count.
    const saved = await savedProfile(page);
    const best = saved.listHighscore.find((item) => item.itemName === 'amazing_grace');
    if (!(best?.highestScore >= midiRun.run.score)) {
      fail(`the run of score ${midiRun.run.score} left before the reload kept ${JSON.stringify(best)}`);
    }
    if (!/^songFinish,1$/m.test(saved.achievementPropertiesValueCSV)) {
      fail('the run left before the reload was not counted once as finished');
    }

    // A second tab of the site would overwrite the first one's progress: it says so and runs no
    // game.
    const other = await openPage(connection, url);
    let told = '';
    for (let i = 0; i < 100 && !told; ++i) {
      await sleep(100);
      told = await other.evaluate(`document.querySelector('[role=alertdialog]')?.textContent ?? ''`);
    }
    if (!told.includes('already open in another tab')) fail(`a second tab said "${told}"`);
    if ((await probe(other)).screen) fail('a second tab started a game of its own');
    await screenshot(other, 'second-tab.png');
    await other.close();
    await page.send('Page.bringToFront');

    // With no network at all, the service worker's cache starts the game.
    if (!(await page.evaluate(`navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)`))) {
      fail('no service worker controls the page after a reload');
    }
    const offline = (on) => page.send('Network.emulateNetworkConditions',
      { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await offline(true);
    const unplugged = await loadToHome(page);
    await offline(false);

    // The Japanese and Korean fonts are not in the first download; choosing the language fetches
    // its font before the texts show.
    const languages = {};
    for (const [language, font] of [['Japanese', 'fontJapanese.ttf'], ['Korean', 'fontKorean.ttf'],
                                    ['Russian', null], ['Vietnamese', null]]) {
      await chooseLanguage(page, language);
      const fontPath = font && `/resources/Fonts/${font}`;
      if (fontPath && await hasFile(page, fontPath)) fail(`${font} was there before ${language} was chosen`);
      const load = await loadToHome(page);
      if (fontPath && !(await hasFile(page, fontPath))) fail(`${font} was not fetched for ${language}`);
      await sleep(1000);
      await screenshot(page, `home-${language}.png`);
      languages[language] = load.seconds;
    }

    // A first start in Japanese whose font cannot be fetched shows the English texts (in the
    // Latin font, so no boxes) and fetches the font again once the network is back; then the
    // texts switch to Japanese. The service worker is bypassed so that the block reaches the page.
    let fontBlocked = true;
    await page.send('Network.setBypassServiceWorker', { bypass: true });
    page.on('Fetch.requestPaused', ({ requestId }) => page.send(fontBlocked
      ? 'Fetch.failRequest' : 'Fetch.continueRequest',
      fontBlocked ? { requestId, errorReason: 'InternetDisconnected' } : { requestId }));
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*/fonts/fontJapanese.ttf*' }] });
    await chooseLanguage(page, 'Japanese');
    await loadToHome(page);
    await sleep(3000);  // past a retry or two, still blocked
    await waitForScreen(page, 'HomeUI', 'Songs', 1);  // the English menu while Japanese is chosen
    if (await hasFile(page, '/resources/Fonts/fontJapanese.ttf')) fail('a blocked font was stored');
    await screenshot(page, 'home-Japanese-font-blocked.png');
    fontBlocked = false;
    const unblocked = Date.now();
    await page.evaluate(`window.dispatchEvent(new Event('online'))`);
    await waitForScreen(page, 'HomeUI', '曲', 10);  // the Japanese menu, with its font
    const fontBackSeconds = (Date.now() - unblocked) / 1000;
    if (!(await hasFile(page, '/resources/Fonts/fontJapanese.ttf'))) fail('no Japanese font arrived');
    await sleep(1000);
    await screenshot(page, 'home-Japanese-font-arrived.png');
    await page.send('Fetch.disable');
    await page.send('Network.setBypassServiceWorker', { bypass: false });

    // The page's sound buffer follows its audio-buffer parameter; a size the browser cannot take
    // leaves the default, with a warning.
    for (const [asked, wanted] of [['256', 256], ['300', audioFrames]]) {
      await loadToHome(page, async () => {}, `${url}&audio-buffer=${asked}`);
      const frames = await page.evaluate(`Module.SDL2.audio.scriptProcessorNode.bufferSize`);
      if (frames !== wanted) fail(`audio-buffer=${asked} gave ${frames} frames, not ${wanted}`);
    }
    if (!page.console.some((line) => line.includes('audio-buffer takes a power of two'))) {
      fail('audio-buffer=300 was taken without a warning');
    }

    console.log(JSON.stringify({ homeSeconds: first.seconds, reloadHomeSeconds: second.seconds,
                                 offlineHomeSeconds: unplugged.seconds, backing: screen.backing,
                                 wasmBytes: screen.wasm, boardFps: Number(fps.toFixed(1)), audioFrames,
                                 midiScore: midiRun.run.score, homeSecondsByLanguage: languages,
                                 fontBackSeconds }));
    await page.close();
  } finally {
    connection.browser.kill();
    await connection.exited;
    // The browser's helpers may still be writing its profile for a moment after it exits.
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

main().catch((error) => {
  if (!process.exitCode) console.error('page_test: ' + error.message);
  process.exitCode = 1;
});
