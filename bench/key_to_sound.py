#!/usr/bin/env python3
"""Key to sound on a real audio server: the game in a window under Xvfb, its sound on a PulseAudio
server with a null sink, its tiles pressed on the computer keyboard with xdotool, the sink's
monitor recorded, and the time from each key event to the onset of the note it sounds.

    bench/key_to_sound.py --game BUILD/app/keystride --resources DIR [--keys N]
                          [--audio-buffer FRAMES] [--tile-seconds S]

Prints one JSON line: the latency of each key in milliseconds, their median and worst, and what
the clocks were aligned by. Exits with status 1 and a line on stderr when the run goes wrong (a
game over, a note that never sounds).

One clock, CLOCK_MONOTONIC, for both ends:
- The key event: the X server stamps each event with its own time, which is CLOCK_MONOTONIC in
  whole milliseconds (32 bits); xev, listening on the game's window, prints that stamp for each
  key press xdotool makes. The stamp is taken as the middle of its millisecond.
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
  millisecond after the key whose energy stands well above the last 20 ms before the key.
The column to press comes from the game's own `dump` (`run.column`), asked for a good while
before each press, so that the frame that handles the key does nothing else; the press lands at
a random moment of the frame.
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
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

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
def write_song(path, tiles, tile_seconds):
    division = 480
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

    def __init__(self, command, env, log):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=log, env=env)
        self.pending = b""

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
                fail("the game did not answer dump")
            if select.select([self.process.stdout], [], [], left)[0]:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    fail("the game ended")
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


# xev's key presses: (keysym name, server time in ms).
def key_presses(text):
    found = re.findall(r"KeyPress event.*?time (\d+),.*?keysym 0x[0-9a-f]+, (\w+)\)", text, re.S)
    return [(name, int(stamp)) for stamp, name in found]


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
    parser.add_argument("--game", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--keys", type=int, default=24)
    parser.add_argument("--audio-buffer", type=int)
    parser.add_argument("--tile-seconds", type=float, default=0.75)
    args = parser.parse_args()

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

    song = os.path.join(folder, "song.mid")
    tiles = 3 * (args.keys + 8)  # no star, so no change of speed, while keys are pressed
    division = write_song(song, tiles, args.tile_seconds)
    data = os.path.join(folder, "data")
    os.mkdir(data)
    command = [args.game, "--resources", args.resources, "--data-dir", data, "--midi", song,
               "--tick-per-tile", str(division), "--midi-in", "off", "--ui-script", "-"]
    if args.audio_buffer:
        command += ["--audio-buffer", str(args.audio_buffer)]
    game_env = dict(env, SDL_AUDIODRIVER="pulseaudio")
    game = Game(command, game_env, open(os.path.join(folder, "game.err"), "w"))
    try:
        play(args, folder, env, game, recorder, start)
    finally:
        game.stop()


def play(args, folder, env, game, recorder, start):
    wait_for(lambda: game.dump().get("run", {}).get("column", -1) >= 0, 30,
             "the board did not show its tiles")
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "Keystride"], env=env,
                            capture_output=True, text=True, timeout=10).stdout.split()
    if not window:
        fail("no window of the game")
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=env, check=True,
                   timeout=10)
    xev_out = open(os.path.join(folder, "xev.txt"), "w")
    start(["stdbuf", "-oL", "xev", "-id", window[0], "-event", "keyboard"], env=env,
          stdout=xev_out, stderr=subprocess.DEVNULL)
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
    state = game.dump().get("run", {})
    if state.get("state") != "playing":
        fail("the run ended while keys were pressed: %s" % json.dumps(state))
    latency, configured, stream_buffer = sink_latency(env)
    recorder.stopping = True
    recorder.join(5)
    if recorder.error:
        fail(recorder.error)
    time.sleep(0.2)
    with open(os.path.join(folder, "xev.txt")) as f:
        presses = [p for p in key_presses(f.read()) if p[0] != "space"]
    if len(presses) != len(sent):
        fail("xev saw %d key presses of %d" % (len(presses), len(sent)))
    with open(os.path.join(folder, "game.err")) as f:
        complaints = f.read().strip()
    with open(os.path.join(folder, "data", "keystride.log"), errors="replace") as f:
        device = re.search(r"Audio: (\S+) output at .*", f.read())
    if not device or device.group(1) != "pulseaudio":
        fail("the game did not play on PulseAudio: " + (device.group(0) if device else "no device"))

    samples = recorder.samples
    latencies, delivery = [], []
    for (key, written), (name, stamp) in zip(sent, presses):
        if key != name:
            fail("xev saw %s where %s was pressed" % (name, key))
        pressed = server_time(stamp, written)
        delivery.append((pressed - written) * 1000)
        zero = recorder.first_sample_time(pressed)
        index = onset(samples, int((pressed - zero) * RATE))
        if index is None:
            fail("no note sounded within 250 ms of key %d" % (len(latencies) + 1))
        latencies.append((zero + index / RATE + latency - pressed) * 1000)
    print(json.dumps({
        "keys": len(latencies),
        "medianMs": round(statistics.median(latencies), 2),
        "worstMs": round(max(latencies), 2),
        "bestMs": round(min(latencies), 2),
        "latenciesMs": [round(v, 2) for v in latencies],
        "sinkLatencyMs": round(latency * 1000, 2),
        "sinkConfiguredMs": round(configured * 1000, 2),
        "streamBufferMs": round(stream_buffer, 2),
        "xdotoolToServerMs": round(statistics.median(delivery), 2),
        "device": device.group(0),
        "load": float(open("/proc/loadavg").read().split()[0]),
        "gameWarnings": complaints,
    }))


if __name__ == "__main__":
    main()
