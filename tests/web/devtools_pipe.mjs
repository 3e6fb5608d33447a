// The DevTools protocol of a Chromium started with --remote-debugging-pipe: it reads fd 3 and
// writes fd 4, one JSON message per NUL-ended chunk, so no WebSocket client is needed and
// Debian's Node.js speaks it. `browser` is the spawned process, with pipes on fds 3 and 4.
// send(method, params, sessionId) answers with the command's result; `sessions` routes each
// attached page's events (messages with its session id) to the handler set for it. Commands
// still waiting when the browser exits fail with `whyExited()`.
export function devtoolsPipe(browser, whyExited = () => 'chromium exited') {
  let nextId = 1;
  const waiting = new Map();
  const sessions = new Map();  // session id → its page's message handler
  let unread = Buffer.alloc(0);
  browser.stdio[4].on('data', (chunk) => {
    unread = Buffer.concat([unread, chunk]);
    for (let end; (end = unread.indexOf(0)) >= 0; unread = unread.subarray(end + 1)) {
      const message = JSON.parse(unread.subarray(0, end).toString('utf8'));
      if (message.id && waiting.has(message.id)) {
        const { resolve, reject } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.sessionId && sessions.has(message.sessionId)) {
        sessions.get(message.sessionId)(message);
      }
    }
  });
  browser.on('exit', () => {
    for (const { reject } of waiting.values()) reject(new Error(whyExited()));
  });
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, { resolve, reject });
    browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  return { send, sessions };
}
