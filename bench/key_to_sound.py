#!/usr/bin/env python3
"""Key to sound on a real audio server: the game in a window under Xvfb, its sound on a PulseAudio
server with a null sink, its tiles pressed on the computer keyboard with xdotool, the sink's
monitor recorded, and the time from each key event to the onset of the note it sounds.

    bench/key_to_sound.py (--game BUILD/app/keystride --resources DIR | --page BUILD_WEB)
                          [--keys N] [--audio-buffer FRAMES] [--tile-seconds S]

--game plays the desktop game; --page the browser page of a build-web folder in Chromium, in a
window on the same X server with its sound on the same PulseAudio server (the page served with
its content beside it, as scripts/test-web serves them, and driven by bench/page_driver.mjs).
--audio-buffer sets the desktop game's --audio-buffer or the page's `audio-buffer` parameter.

Prints one JSON line: the latency of each key in milliseconds, their median and worst, what the
clocks were aligned by, and the gaps heard in the recording. Exits with status 1 and a line on
stderr when the run goes wrong (a game over, a note that never sounds).

One clock, CLOCK_MONOTONIC, for both ends:
- The key event: the X server stamps each event with its own time, which is CLOCK_MONOTONIC in
  whole milliseconds (32 bits); a client here takes the server's raw key events (XInput 2, on
  the root window) with that stamp for each key press xdotool makes, whichever window has the
  focus and however it listens (Chromium takes its keys as XInput 2 events, which hides them
  from a core listener such as xev). The stamp is taken as the middle of its millisecond.
- The note: a client on libpulse-simple records the sink's monitor in blocks of 2 ms and takes
  CLOCK_MONOTONIC as each read returns. A block cannot reach the client before the sink rendered
  it, so the earliest of (return time - duration of every sample read so far) over the reads
  within half a second of a key is the monotonic time of the first sample as the sink rendered it
  near that key; each sample's time follows from its position. (The null sink's clock ran some
  800 ppm fast here, milliseconds over a run, so one alignment for the whole recording would not
  do.) The sink renders ahead of what a sound card would play by its latency, which the server
  reports while the game's stream runs (`pactl list sinks`); it is added, so the onset is when
  the server's output plays it.
- The song is written here: one note a tile and nothing else, so each press sounds exactly one
  note at once, and a tile every TILE-SECONDS lets the note before it fade. The onset is the first
  millisecond after the key whose energy stands well above the last 20 ms before the key. The
  page plays it as the first song of its catalogue, served in that song's place.
The column to press comes from the game's own `dump` (`run.column`), or the page's probe, asked
for a good while before each press, so that the frame that handles the key does nothing else;
the press lands at a random moment of the frame.
"""
import argparse
import array
import ctypes
import json
import os
import random
import re
import select
import shutil
import signal
import socket as socketlib
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

RATE = 48000
BLOCK_FRAMES = 96  # 2 ms
COLUMN_KEYS = "dfjk"
SINK = "keystride_bench"


def fail(problem):
    print("key-to-sound: " + problem, file=sys.stderr)
    sys.exit(1)


def now():
    return time.clock_gettime(time.CLOCK_MONOTONIC)


# The song: track 0 holds what sounds, track 1 the tiles; one quarter-note tile each.
def write_song(path, tiles, tile_seconds, division=480):
    tempo = int(tile_seconds * 1e6)  # microseconds a quarter note

    def varlen(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.append((value & 0x7F) | 0x80)
            value >>= 7
        return bytes(reversed(out))

    def track(events):
        body = b"".join(events) + b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body

    keys = [60, 64, 67, 72, 69, 65, 62, 71]
    notes = []
    for i in range(tiles):
        key = keys[i % len(keys)]
        notes.append(varlen(0) + bytes([0x90, key, 100]))
        notes.append(varlen(division) + bytes([0x80, key, 0]))
    tempo_event = varlen(0) + b"\xff\x51\x03" + tempo.to_bytes(3, "big")
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, 2, division))
        f.write(track([tempo_event] + notes))
        f.write(track(notes))
    return division


class PulseSpec(ctypes.Structure):
    _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]


class PulseAttr(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint32)
                for name in ("maxlength", "tlength", "prebuf", "minreq", "fragsize")]


class Recorder(threading.Thread):
    """Records the monitor as float mono; `reads` holds (monotonic time, frames read so far)."""

    def __init__(self, source):
        super().__init__(daemon=True)
        self.samples = array.array("f")
        self.reads = []
        self.error = None
        self.stopping = False
        self.started = threading.Event()
        lib = ctypes.CDLL("libpulse-simple.so.0")
        lib.pa_simple_new.restype = ctypes.c_void_p
        lib.pa_simple_read.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                                       ctypes.POINTER(ctypes.c_int)]
        lib.pa_simple_free.argtypes = [ctypes.c_void_p]
        self.lib, self.source = lib, source

    def run(self):
        float32le, record = 5, 2
        spec = PulseSpec(float32le, RATE, 1)
        attr = PulseAttr(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, BLOCK_FRAMES * 4)
        error = ctypes.c_int(0)
        stream = self.lib.pa_simple_new(None, b"keystride-bench", record, self.source.encode(),
                                        b"monitor", ctypes.byref(spec), None, ctypes.byref(attr),
                                        ctypes.byref(error))
        if not stream:
            self.error = "cannot record %s (PulseAudio error %d)" % (self.source, error.value)
            self.started.set()
            return
        self.started.set()
        block = ctypes.create_string_buffer(BLOCK_FRAMES * 4)
        frames = 0
        while not self.stopping:
            if self.lib.pa_simple_read(stream, block, BLOCK_FRAMES * 4, ctypes.byref(error)) < 0:
                self.error = "the recording stopped (PulseAudio error %d)" % error.value
                break
            returned = now()
            frames += BLOCK_FRAMES
            self.samples.frombytes(block.raw)
            self.reads.append((returned, frames))
        self.lib.pa_simple_free(stream)

    def first_sample_time(self, near):
        """The monotonic time of the first sample as measured by the reads within half a second
        of `near`: the null sink's clock drifts from the monotonic one, so the alignment is
        taken where it is used."""
        return min(returned - frames / RATE for returned, frames in self.reads
                   if abs(returned - near) < 0.5)


class Game:
    """The game with its script read from a pipe, so that `dump` can be asked at any time."""

    def __init__(self, command, env, log_path):
        self.log_path = log_path
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=open(log_path, "w"), env=env)
        self.pending = b""

    def fail(self, problem):
        with open(self.log_path, errors="replace") as f:
            said = f.read().strip()[-2000:]
        fail(problem + (": " + said if said else ""))

    def dump(self, timeout=5.0):
        self.process.stdin.write(b"dump\n")
        self.process.stdin.flush()
        end = now() + timeout
        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                try:
                    state = json.loads(line)
                except ValueError:
                    continue
                if "screen" in state:
                    return state
            left = end - now()
            if left <= 0 or self.process.poll() is not None:
                self.fail("the game did not answer dump within %g s (%d bytes unread)"
                          % (timeout, len(self.pending)))
            if select.select([self.process.stdout], [], [], left)[0]:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    self.fail("the game ended")
                self.pending += chunk

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def wait_for(predicate, seconds, what):
    end = now() + seconds
    while now() < end:
        if predicate():
            return
        time.sleep(0.05)
    fail(what)


class XEventCookie(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("extension", ctypes.c_int),
                ("evtype", ctypes.c_int), ("cookie", ctypes.c_uint), ("data", ctypes.c_void_p)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("cookie", XEventCookie), ("pad", ctypes.c_long * 24)]


class XIRawEvent(ctypes.Structure):
    _fields_ = XEventCookie._fields_[:6] + [("time", ctypes.c_ulong), ("deviceid", ctypes.c_int),
                                            ("sourceid", ctypes.c_int), ("detail", ctypes.c_int)]


class XIEventMask(ctypes.Structure):
    _fields_ = [("deviceid", ctypes.c_int), ("mask_len", ctypes.c_int),
                ("mask", ctypes.POINTER(ctypes.c_ubyte))]


class KeyStamps(threading.Thread):
    """The X server's raw key presses, as XInput 2 reports them to any client on the root window:
    `presses` holds (keysym name, server time in ms). Raw events come whichever client has the
    focus and however it selects its events (a browser takes them as XInput 2 events, which no
    core listener such as xev sees on its window), with the stamp the server gives the event."""

    RAW_KEY_PRESS, GENERIC_EVENT, ALL_MASTER_DEVICES = 13, 35, 1

    def __init__(self, display):
        super().__init__(daemon=True)
        self.presses = []
        self.stopping = False
        x11, xi = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXi.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XKeysymToString.restype = ctypes.c_char_p
        x11.XkbKeycodeToKeysym.restype = ctypes.c_ulong
        x11.XkbKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                           ctypes.c_int]
        for name in ("XQueryExtension", "XNextEvent", "XGetEventData", "XFreeEventData", "XFlush",
                     "XPending", "XConnectionNumber", "XCloseDisplay"):
            getattr(x11, name).argtypes = None
        self.x11, self.display = x11, x11.XOpenDisplay(display.encode())
        if not self.display:
            fail("cannot open the display " + display)
        opcode, unused = ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(2), ctypes.c_int(2)
        if not x11.XQueryExtension(ctypes.c_void_p(self.display), b"XInputExtension",
                                   ctypes.byref(opcode), ctypes.byref(unused),
                                   ctypes.byref(unused)) or \
                xi.XIQueryVersion(ctypes.c_void_p(self.display), ctypes.byref(major),
                                  ctypes.byref(minor)) != 0:
            fail("the X server has no XInput 2.2")
        self.opcode = opcode.value
        bits = (ctypes.c_ubyte * 4)()
        bits[self.RAW_KEY_PRESS >> 3] |= 1 << (self.RAW_KEY_PRESS & 7)
        mask = XIEventMask(self.ALL_MASTER_DEVICES, len(bits), bits)
        xi.XISelectEvents(ctypes.c_void_p(self.display),
                          ctypes.c_ulong(x11.XDefaultRootWindow(self.display)),
                          ctypes.byref(mask), 1)
        x11.XFlush(ctypes.c_void_p(self.display))

    def run(self):
        x11, display, event = self.x11, ctypes.c_void_p(self.display), XEvent()
        connection = x11.XConnectionNumber(display)
        # Polled, so that the display is closed here before the server goes: Xlib ends the
        # process when its server vanishes under a blocked read.
        while not self.stopping:
            if not x11.XPending(display):
                select.select([connection], [], [], 0.05)
                continue
            x11.XNextEvent(display, ctypes.byref(event))
            cookie = event.cookie
            if cookie.type != self.GENERIC_EVENT or cookie.extension != self.opcode or \
                    not x11.XGetEventData(display, ctypes.byref(cookie)):
                continue
            raw = ctypes.cast(cookie.data, ctypes.POINTER(XIRawEvent)).contents
            if raw.evtype == self.RAW_KEY_PRESS:
                name = x11.XKeysymToString(x11.XkbKeycodeToKeysym(self.display, raw.detail, 0, 0))
                self.presses.append(((name or b"?").decode(), raw.time & 0xFFFFFFFF))
            x11.XFreeEventData(display, ctypes.byref(cookie))
        x11.XCloseDisplay(display)


def server_time(stamp_ms, near):
    """The monotonic seconds of a 32-bit millisecond stamp, near a monotonic time known."""
    wrap = 1 << 32
    base = int(near * 1000) - (int(near * 1000) % wrap)
    best = min((base + k * wrap + stamp_ms for k in (-1, 0, 1)),
               key=lambda ms: abs(ms / 1000 - near))
    return (best + 0.5) / 1000


def onset(samples, key_index):
    """The index of the first 1 ms window from shortly before the key whose energy is well
    above that of the 20 ms before the key."""
    window, step = RATE // 1000, RATE // 4000

    def energy(first, count):
        part = samples[first:first + count]
        return sum(x * x for x in part) / max(1, len(part))

    before = energy(key_index - RATE // 50, RATE // 50 - RATE // 1000)
    threshold = 4 * before + 1e-5
    first = max(0, key_index - 3 * window)
    for index in range(first, min(len(samples) - window, key_index + RATE // 4), step):
        if energy(index, window) > threshold:
            # The first sample of that window that rises above the level before the key.
            level = max(2 * before ** 0.5, 0.003)
            for i in range(index, index + window):
                if abs(samples[i]) > level:
                    return i
            return index
    return None


def dropouts(samples):
    """The gaps in the recording: sound that stops dead (a millisecond above -50 dB, then two or
    more of digital silence), as an output buffer that was not filled in time sounds. A note's
    own fade takes far longer."""
    window, loud, silent = RATE // 1000, 3e-3, 1e-6
    count, index = 0, window
    while index + 2 * window <= len(samples):
        if abs(samples[index]) < silent and max(map(abs, samples[index - window:index])) > loud:
            end = index
            while end < len(samples) and abs(samples[end]) < silent:
                end += 1
            if end - index >= 2 * window:
                count += 1
            index = end
        index += 1
    return count


def pactl_list(env, what):
    return subprocess.run(["pactl", "list", what], env=env, capture_output=True, text=True).stdout


def sink_latency(env):
    """The sink's latency and the one it was configured for, in seconds, and the server's buffer
    of the game's stream (what SDL asked for), in milliseconds."""
    stream = re.search(r"Buffer Latency: (\d+) usec", pactl_list(env, "sink-inputs"))
    for block in pactl_list(env, "sinks").split("\nSink #"):
        if "Name: " + SINK in block:
            found = re.search(r"Latency: (\d+) usec, configured (\d+) usec", block)
            if found and stream:
                return (int(found.group(1)) / 1e6, int(found.group(2)) / 1e6,
                        int(stream.group(1)) / 1e3)
    fail("pactl does not list the sink's latency or the game's stream")


def main():
    parser = argparse.ArgumentParser()
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("--game", help="the desktop game")
    target.add_argument("--page", help="a build-web folder: the browser page, in Chromium")
    parser.add_argument("--resources", help="the desktop game's resources")
    parser.add_argument("--keys", type=int, default=24)
    parser.add_argument("--audio-buffer", type=int)
    parser.add_argument("--tile-seconds", type=float, default=0.75)
    args = parser.parse_args()
    if args.game and not args.resources:
        parser.error("--game needs --resources")

    folder = tempfile.mkdtemp(prefix="keystride-key-to-sound-")
    children = []

    def start(command, **kwargs):
        child = subprocess.Popen(command, **kwargs)
        children.append(child)
        return child

    def cleanup():
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()
        shutil.rmtree(folder, ignore_errors=True)

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        measure(args, folder, start)
    except subprocess.TimeoutExpired as stuck:
        fail("%s did not finish" % " ".join(stuck.cmd))
    finally:
        cleanup()


def measure(args, folder, start):
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    # The server, its cookie and every client share this folder and nothing of the user's.
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=folder)
    for name in ("PULSE_SERVER", "PULSE_SINK", "PULSE_LATENCY_MSEC"):
        env.pop(name, None)
    server_log = open(os.path.join(folder, "pulseaudio.log"), "w")
    # The sink at the game's rate, so that the server does not resample.
    start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
           "-L", "module-native-protocol-unix",
           "-L", "module-null-sink sink_name=%s rate=%d" % (SINK, RATE)],
          env=env, stdout=server_log, stderr=server_log)
    socket = os.path.join(runtime, "pulse", "native")
    wait_for(lambda: os.path.exists(socket), 10, "PulseAudio did not start")
    os.environ.update(XDG_RUNTIME_DIR=runtime, HOME=folder)  # for the recorder in this process

    # A display no other server holds, and this one's own once it listens.
    free = [n for n in range(500, 900) if not os.path.exists("/tmp/.X%d-lock" % n)]
    number = random.choice(free)
    xvfb = start(["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: os.path.exists("/tmp/.X11-unix/X%d" % number) and xvfb.poll() is None, 10,
             "Xvfb did not start")
    env["DISPLAY"] = ":%d" % number

    recorder = Recorder(SINK + ".monitor")
    recorder.start()
    recorder.started.wait(10)
    if recorder.error:
        fail(recorder.error)

    tiles = 3 * (args.keys + 8)  # no star, so no change of speed, while keys are pressed
    launch = open_page if args.page else open_game
    target = launch(args, folder, env, start, tiles)
    try:
        play(args, folder, env, target, recorder, start)
    finally:
        target.game.stop()


class Target:
    """What is played: `game` answers `dump`, `window` names its window, `device()` tells (or
    fails) that its sound goes to the server, `extra(state)` adds what it knows to the result."""

    def __init__(self, game, window, device, extra):
        self.game, self.window, self.device, self.extra = game, window, device, extra


def open_game(args, folder, env, start, tiles):
    song = os.path.join(folder, "song.mid")
    division = write_song(song, tiles, args.tile_seconds)
    data = os.path.join(folder, "data")
    os.mkdir(data)
    command = [args.game, "--resources", args.resources, "--data-dir", data, "--midi", song,
               "--tick-per-tile", str(division), "--midi-in", "off", "--ui-script", "-"]
    if args.audio_buffer:
        command += ["--audio-buffer", str(args.audio_buffer)]
    game_env = dict(env, SDL_AUDIODRIVER="pulseaudio")
    game = Game(command, game_env, os.path.join(folder, "game.err"))

    def device():
        with open(os.path.join(data, "keystride.log"), errors="replace") as f:
            found = re.search(r"Audio: (\S+) output at .*", f.read())
        if not found or found.group(1) != "pulseaudio":
            fail("the game did not play on PulseAudio: " + (found.group(0) if found else
                                                             "no device"))
        return found.group(0)

    def extra(state):
        with open(os.path.join(folder, "game.err")) as f:
            return {"gameWarnings": f.read().strip()}

    return Target(game, "Keystride", device, extra)


# The page plays a song of the catalogue it is served: the first one, free from the first start,
# comes as the bench's own song in place of its own, at the catalogue's tile length.
PAGE_SONG = ("New World Largo", "new_world_largo", 240)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_port():
    with socketlib.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_content(site, tiles, tile_seconds):
    """The content server's tree: the bundled one, with the bench's song in place of the page's."""
    content = os.path.join(site, "content")
    os.makedirs(os.path.join(content, "songs"))
    for name in ("config.json", "version.json", "newversion"):
        os.symlink(os.path.join(ROOT, "content", name), os.path.join(content, name))
    _, store_id, division = PAGE_SONG
    write_song(os.path.join(content, "songs", store_id + ".mid"), tiles, tile_seconds, division)


def open_page(args, folder, env, start, tiles):
    # The page beside its content on one origin, served as scripts/test-web serves them.
    site = os.path.join(folder, "site")
    os.mkdir(site)
    build = os.path.abspath(args.page)
    for name in os.listdir(build):
        if name.startswith("index.") or name in ("sw.js", "manifest.webmanifest", "fonts") or \
                name.startswith("icon"):
            os.symlink(os.path.join(build, name), os.path.join(site, name))
    write_content(site, tiles, args.tile_seconds)
    port = free_port()
    start([os.path.join(ROOT, "scripts", "serve-web"), str(port)],
          env=dict(env, KEYSTRIDE_WEB_BUILD_DIR=site), stderr=subprocess.DEVNULL)
    origin = "http://127.0.0.1:%d" % port
    wait_for(lambda: reachable(origin + "/"), 10, "the page's server did not start")

    # A real window on the X server, so that the keys are stamped as the desktop game's are; the
    # page's sound starts without a gesture, as the desktop game's does.
    query = {"content": origin + "/content"}
    if args.audio_buffer:
        query["audio-buffer"] = args.audio_buffer
    chromium = ["chromium", "--no-sandbox", "--user-data-dir=" + os.path.join(folder, "chromium"),
                "--no-first-run", "--no-default-browser-check", "--password-store=basic",
                "--autoplay-policy=no-user-gesture-required", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--window-position=0,0", "--window-size=540,960",
                "--app=%s/index.html?%s" % (origin, urllib.parse.urlencode(query))]
    driver = os.path.join(ROOT, "bench", "page_driver.mjs")
    game = Game(["node", driver, PAGE_SONG[0], PAGE_SONG[1], os.path.join(folder, "chromium.err")]
                + chromium, env, os.path.join(folder, "driver.err"))

    def device():
        found = re.search(r'application\.name = "([^"]*)"', pactl_list(env, "sink-inputs"))
        if not found or "Chromium" not in found.group(1):
            fail("Chromium did not play on PulseAudio: " +
                 (found.group(0) if found else "no stream"))
        return "Chromium on PulseAudio"

    def extra(state):
        with open(os.path.join(folder, "driver.err")) as f:
            return {"page": state.get("page", {}), "driverWarnings": f.read().strip()}

    return Target(game, "Keystride", device, extra)


def reachable(url):
    try:
        urllib.request.urlopen(url, timeout=1).close()
        return True
    except OSError:
        return False


def play(args, folder, env, target, recorder, start):
    game = target.game
    # A page loads and compiles its code first: its first answers may be slow.
    wait_for(lambda: game.dump(timeout=30).get("run", {}).get("column", -1) >= 0, 60,
             "the board did not show its tiles")
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                             target.window], env=env, capture_output=True, text=True,
                            timeout=10).stdout.split()
    if not window:
        fail("no window of the game")
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=env, check=True,
                   timeout=10)
    stamps = KeyStamps(env["DISPLAY"])
    stamps.start()
    # One xdotool for every key: it runs each command as its line comes.
    xdotool = start(["xdotool", "-"], env=env, stdin=subprocess.PIPE,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)

    def send(line):
        xdotool.stdin.write((line + "\n").encode())
        xdotool.stdin.flush()

    def press(key):
        sent = now()
        send("keydown " + key)
        time.sleep(0.06)
        send("keyup " + key)
        return sent

    press("space")  # the Start tile
    sent = []
    first = now() + 0.4
    frame = 1 / 60
    for k in range(args.keys):
        due = first + k * args.tile_seconds
        # Asked well before the press: the frame that handles the key does nothing else.
        time.sleep(max(0.0, due - 0.25 - now()))
        state = game.dump().get("run", {})
        if state.get("state") != "playing" or state.get("column", -1) < 0:
            fail("the run is not playing before key %d: %s" % (k + 1, json.dumps(state)))
        time.sleep(max(0.0, due + random.uniform(0, frame) - now()))
        sent.append((COLUMN_KEYS[state["column"]], press(COLUMN_KEYS[state["column"]])))
    time.sleep(0.5)
    last = game.dump()
    if last.get("run", {}).get("state") != "playing":
        fail("the run ended while keys were pressed: %s" % json.dumps(last.get("run", {})))
    latency, configured, stream_buffer = sink_latency(env)
    device = target.device()
    recorder.stopping = True
    recorder.join(5)
    if recorder.error:
        fail(recorder.error)
    time.sleep(0.2)
    stamps.stopping = True
    stamps.join(5)
    presses = [p for p in stamps.presses if p[0] != "space"]
    if len(presses) != len(sent):
        fail("the X server saw %d key presses of %d" % (len(presses), len(sent)))

    samples = recorder.samples
    latencies, delivery = [], []
    for (key, written), (name, stamp) in zip(sent, presses):
        if key != name:
            fail("the X server saw %s where %s was pressed" % (name, key))
        pressed = server_time(stamp, written)
        delivery.append((pressed - written) * 1000)
        zero = recorder.first_sample_time(pressed)
        index = onset(samples, int((pressed - zero) * RATE))
        if index is None:
            fail("no note sounded within 250 ms of key %d" % (len(latencies) + 1))
        latencies.append((zero + index / RATE + latency - pressed) * 1000)
    print(json.dumps(dict({
        "keys": len(latencies),
        "medianMs": round(statistics.median(latencies), 2),
        "worstMs": round(max(latencies), 2),
        "bestMs": round(min(latencies), 2),
        "latenciesMs": [round(v, 2) for v in latencies],
        "sinkLatencyMs": round(latency * 1000, 2),
        "sinkConfiguredMs": round(configured * 1000, 2),
        "streamBufferMs": round(stream_buffer, 2),
        "xdotoolToServerMs": round(statistics.median(delivery), 2),
        "dropouts": dropouts(samples),
        "device": device,
        "load": float(open("/proc/loadavg").read().split()[0]),
    }, **target.extra(last))))


if __name__ == "__main__":
    main()
