#!/usr/bin/env python3
"""Plays a song on the game from a MIDI keyboard through JACK, in each key mode.

A JACK server with its dummy driver stands in for a sound card; python3-rtmidi is the keyboard,
connected to the game's own input port with jack_connect. The game runs headless from a script on
its standard input, and holds its clock while it waits for the keys (midi-wait), so the run moves
in step with the notes. Exits 77 (skipped) where jackd or python3-rtmidi is not installed.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SKIPPED = 77
NOTE_ON, NOTE_OFF = 0x90, 0x80
# The tile track: one tile a quarter note, the sixth a three-note chord (one tile of three keys).
MELODY = [[60], [62], [64], [65], [67], [60, 64, 67], [69], [71], [72], [71], [69], [67]] * 2
# A key in each column's band: below F3, F3 to B3, C4 to F#4, G4 and up.
BAND_KEYS = [40, 55, 62, 70]
GAME = None


def midi_file(groups):
    """A format-1 file at 480 ticks a quarter: track 0 sounds every note, track 1 makes tiles."""

    def varlen(value):
        out = [value & 0x7F]
        while value > 127:
            value >>= 7
            out.insert(0, 0x80 | (value & 0x7F))
        return bytes(out)

    def track(events):
        body, last = b"", 0
        for tick, data in sorted(events, key=lambda e: (e[0], e[1][0] == NOTE_ON)):
            body += varlen(tick - last) + bytes(data)
            last = tick
        body += b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body

    notes = []
    for i, keys in enumerate(groups):
        for key in keys:
            notes += [(i * 480, [NOTE_ON, key, 90]), (i * 480 + 470, [NOTE_OFF, key, 0])]
    tempo = [(0, [0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20])]  # 120 BPM
    return b"MThd" + struct.pack(">IHHH", 6, 1, 2, 480) + track(tempo + notes) + track(notes)


class JackPlayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = f"keystride-test-{os.getpid()}"
        os.environ["JACK_DEFAULT_SERVER"] = cls.server
        cls.jackd = subprocess.Popen(
            # A long client time-out and a long period: on a loaded machine a client that misses
            # a cycle loses that cycle's notes, and a game the test has to wait on is slow to run.
            ["jackd", "-n", cls.server, "-t", "10000", "--no-realtime", "-d", "dummy", "-r", "48000",
             "-p", "4096"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while subprocess.run(["jack_lsp"], capture_output=True).returncode != 0:
            if time.monotonic() > deadline or cls.jackd.poll() is not None:
                raise RuntimeError("the JACK server did not start")
            time.sleep(0.1)
        cls.folder = tempfile.TemporaryDirectory()
        cls.song = os.path.join(cls.folder.name, "scale.mid")
        with open(cls.song, "wb") as out:
            out.write(midi_file(MELODY))
        import rtmidi

        cls.keyboard = rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name="keyboard")
        cls.keyboard.open_virtual_port("out")

    @classmethod
    def tearDownClass(cls):
        cls.keyboard.close_port()
        del cls.keyboard
        cls.jackd.terminate()
        cls.jackd.wait(10)
        cls.folder.cleanup()

    def tearDown(self):
        self.game.stdin.close()
        self.game.wait(20)
        self.game.stdout.close()

    def start(self, mode, midi_in="auto"):
        """The game on the song's board; with "auto" the keyboard is connected to its port."""
        data = tempfile.mkdtemp(dir=self.folder.name)
        self.game = subprocess.Popen(
            [GAME, "--headless", "--data-dir", data, "--midi", self.song, "--tick-per-tile", "480",
             "--keys", mode, "--midi-in", midi_in, "--ui-script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        first = self.command("wait 4")
        self.assertEqual(first["midi"]["api"], "jack", first)
        self.assertEqual(first["midi"]["keys"], mode)
        self.assertEqual(first["run"]["state"], "initialized", first)
        if midi_in == "auto":
            port = f"Keystride:{first['midi']['port']}"
            subprocess.run(["jack_connect", "keyboard:out", port], check=True)
        return first

    def command(self, *lines):
        """Runs the lines, then a dump, and returns the dump."""
        self.game.stdin.write("\n".join(lines + ("dump",)) + "\n")
        self.game.stdin.flush()
        while True:
            line = self.game.stdout.readline()
            self.assertTrue(line, "the game ended")
            state = json.loads(line)
            self.assertNotIn("error", state)
            if "screen" in state:
                return state

    def strike(self, keys):
        """The keys down together, then up: the board sees each in the frame after it came."""
        for key in keys:
            self.keyboard.send_message([NOTE_ON, key, 100])
        self.command(f"midi-wait {len(keys)}", "wait 0.05")
        for key in keys:
            self.keyboard.send_message([NOTE_OFF, key, 0])
        return self.command(f"midi-wait {len(keys)}", "wait 0.2")["run"]

    def play(self, mode, keys_for, until):
        """Starts a run in `mode` and strikes `keys_for(run)` until `until(run)`."""
        self.start(mode)
        run = self.strike([21])  # the start tile
        self.assertEqual(run["state"], "playing", run)
        for _ in range(200):
            if until(run):
                return run
            self.assertEqual(run["state"], "playing", run)
            run = self.strike(keys_for(run))
        self.fail(f"not reached: {run}")

    def play_to_first_star(self, mode, keys_for):
        return self.play(mode, keys_for, lambda run: run["stars"] >= 1)

    def test_any_key_plays_the_lowest_tile(self):
        run = self.play_to_first_star("any", lambda run: [48])
        self.assertGreaterEqual(run["score"], len(MELODY) // 3)

    def test_columns_press_the_column_of_their_band(self):
        self.play_to_first_star("columns", lambda run: [BAND_KEYS[run["column"]]])

    def test_notes_want_the_tiles_keys(self):
        run = self.play_to_first_star("notes", lambda run: MELODY[run["score"] % len(MELODY)])
        self.assertGreaterEqual(run["score"], 6)  # the chord tile among them

    def test_the_game_connects_itself_to_the_port_it_is_given(self):
        first = self.start("any", midi_in="keyboard:out")
        self.assertEqual(first["midi"]["devices"], ["keyboard:out"], first)
        self.assertTrue(first["midi"]["connected"])
        self.assertEqual(self.strike([21])["state"], "playing")

    def test_a_wrong_key_is_a_wrong_touch(self):
        wrong = {"columns": lambda run: [BAND_KEYS[(run["column"] + 1) % 4]],
                 "notes": lambda run: [MELODY[run["score"]][0] + 1]}
        for mode, keys_for in wrong.items():
            with self.subTest(mode):
                self.play(mode, keys_for, lambda run: run["state"] == "gameOver")
                self.tearDown()


def main():
    global GAME
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    args, rest = parser.parse_known_args()
    GAME = args.game
    if not shutil.which("jackd") or not shutil.which("jack_connect"):
        print("skipped: jackd is not installed (Debian's jackd2)")
        return SKIPPED
    try:
        import rtmidi  # noqa: F401
    except ImportError:
        print("skipped: python3-rtmidi is not installed")
        return SKIPPED
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
