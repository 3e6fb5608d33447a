#!/usr/bin/env python3
"""Holds every #include of src/, app/, tools/, tests/ and bench/ to the edges table of
docs/ARCHITECTURE.md. Prints one line per include the table does not allow, as
"file:line: message", and exits 1 when there is any.

  check_includes.py [--root DIR]   check a checkout (default: the one this file is in)
  check_includes.py --self-test    check that planted upward includes are caught
"""
import fnmatch
import os
import re
import sys
import tempfile

SCANNED = ("src", "app", "tools", "tests", "bench")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_tables(doc_path):
    """The two tables of the architecture document: room -> allowed rooms, header -> rooms."""
    with open(doc_path, encoding="utf-8") as doc:
        text = doc.read()
    edges, headers = {}, {}
    table = None
    for line in text.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) != 2 or set(cells[0]) <= set("-: "):
            if not line.startswith("|"):
                table = None
            continue
        if cells == ["room", "may include"]:
            table = edges
            continue
        if cells == ["header", "may be included by"]:
            table = headers
            continue
        if table is None:
            continue
        names = [re.sub(r"\s*\(.*\)$", "", name.strip()) for name in cells[1].split(",")]
        names = [name for name in names if name]
        for key in cells[0].split(","):
            table[key.strip()] = names
    if not edges:
        raise SystemExit(f"{doc_path}: no table headed 'room | may include'")
    return edges, headers


def room_of(relative):
    """The room a file lies in, or None for a file of src/ that lies in no room (directly
    under src/, src/platform/ or src/backends/)."""
    parts = relative.split("/")
    if parts[0] == "src" and len(parts) > 2 and parts[1] in ("platform", "backends"):
        return "/".join(parts[1:3]) if len(parts) > 3 else None
    if parts[0] == "src":
        return parts[1] if len(parts) > 2 else None
    return parts[0]


def allows(edges, room, target):
    if target == room:
        return True
    row = edges.get(room)
    if row is None:
        return False
    for name in row:
        if name == "*" or name == target or target.startswith(name + "/"):
            return True
    return False


def resolve(root, relative, include, quote):
    # A quoted include is looked up beside the file first; one in angle brackets only on the
    # project's include path, where it still names a project header.
    bases = ("src", "tests", "app")
    if quote == '"':
        bases = (os.path.dirname(relative),) + bases
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def check(root):
    edges, headers = read_tables(os.path.join(root, "docs", "ARCHITECTURE.md"))
    problems = []
    for top in SCANNED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                problems += check_file(root, relative, edges, headers)
    return problems


def check_file(root, relative, edges, headers):
    room = room_of(relative)
    if room is None:
        return [f"{relative}:1: lies in no room; a source file of src/ belongs in a room's folder"]
    if room not in edges:
        return [f"{relative}:1: room {room} has no row in the edges table of docs/ARCHITECTURE.md"]
    problems = []
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, include = match.groups()
            problems += check_include(root, relative, number, room, quote, include, edges, headers)
    return problems


def check_include(root, relative, number, room, quote, include, edges, headers):
    for pattern, rooms in headers.items():
        if fnmatch.fnmatch(include, pattern) or fnmatch.fnmatch(include, "SDL2/" + pattern):
            if any(room == r or room.startswith(r + "/") for r in rooms):
                return []
            return [f"{relative}:{number}: {room} may not include <{include}> "
                    f"(only {', '.join(rooms)})"]
    target_file = resolve(root, relative, include, quote)
    if target_file is None:
        return []
    target = room_of(target_file)
    if target is None:
        return [f"{relative}:{number}: {include} lies in no room"]
    if allows(edges, room, target):
        return []
    return [f"{relative}:{number}: {room} may not include {include} ({target}); "
            f"it may include {', '.join(edges[room]) or 'only itself'}"]


def self_test():
    """A tiny tree with allowed includes and one planted fault of each kind."""
    files = {
        "docs/ARCHITECTURE.md": "| room | may include |\n|---|---|\n| platform/core | |\n"
                                "| platform/io | platform/core |\n| song | platform |\n"
                                "| core | song, platform |\n\n"
                                "| header | may be included by |\n|---|---|\n| SDL.h | backends/sdl |\n"
                                "| vorbis/*.h | platform/audio |\n| openssl/*.h | base (the cipher) |\n"
                                "| nlohmann/*.hpp | platform/io |\n",
        # allowed: a quoted and an angled include along an edge, each library in its room
        "src/core/game.cpp": '#include "song/tile.h"\n#include <song/tile.h>\n',
        "src/platform/io/json.h": "#include <nlohmann/json.hpp>\n",
        # faults, one per line or file
        "src/platform/core/engine.h": '#include "song/tile.h"\n',
        "src/platform/core/clock.h": "#include <song/tile.h>\n",
        "src/song/tile.h": '#include "platform/core/engine.h"\n#include <SDL.h>\n'
                           "#include <vorbis/vorbisfile.h>\n#include <openssl/evp.h>\n"
                           "#include <nlohmann/json.hpp>\n",
        "src/screens/home.cpp": "\n",
        "src/platform/loose.h": "\n",
        "src/song/loose_user.cpp": '#include "platform/loose.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        found = check(root)
    expected = sorted([
        "src/platform/core/engine.h:1:",  # upward, quoted
        "src/platform/core/clock.h:1:",  # upward, in angle brackets
        "src/screens/home.cpp:1:",  # a room without a row
        "src/platform/loose.h:1:",  # a file in no room
        "src/song/loose_user.cpp:1:",  # an include of a file in no room
        "src/song/tile.h:2:",  # SDL
        "src/song/tile.h:3:",  # vorbis
        "src/song/tile.h:4:",  # OpenSSL
        "src/song/tile.h:5:",  # nlohmann/json
    ])
    got = sorted(problem.split(" ")[0] for problem in found)
    if got != expected:
        print("self-test: expected faults at", *expected, "but got:", *found, sep="\n  ")
        return 1
    print("self-test: every planted fault was caught (upward includes quoted and in angle "
          "brackets, a room without a row, files in no room, SDL, vorbis, OpenSSL and "
          "nlohmann/json outside their rooms)")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[2] if argv[1:2] == ["--root"] and len(argv) > 2 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the edges of docs/ARCHITECTURE.md")
        return 1
    print("every include keeps to the edges of docs/ARCHITECTURE.md")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
