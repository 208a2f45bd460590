"""The include rules of the source folders (see HACKING.md, "The layers").

A folder is the directory a file stands in (engine/toolkit, backends/web/keys,
game/rules/tick, game); an include "game/state/World.h" points at its folder.

- engine/ includes no game/, backends/ or apps/: it knows nothing of the game
  and of no platform;
- a backend includes no game/, no apps/ and no other backend;
- game/ includes no backends/ and no apps/;
- no folder but tests/ and bench/ includes apps/ (the benchmarks measure the
  scores service's own code there), and only apps/, tests/ and bench/
  include the form in game/ itself;
- the state, the screen, the high scores, the controls and the recording
  call no rule;
- a rule folder includes another only where ALLOWED says so;
- no two folders include each other, nor does any ring of folders;
- a platform's headers (SDL, Emscripten, X11, windows.h) are included only in
  backends/, apps/, the tests of the backends and the benchmarks' floor;
- no platform #if outside backends/, apps/ and tests/.

Reads every #include of the sources; prints each broken rule and exits 1, or
says what it checked and exits 0.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SKIP = {".git", "tools"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
PLATFORM_HEADER = re.compile(r'^(SDL2?/|SDL[_.]|emscripten|X11/|windows\.h$|Windows\.h$)')
PLATFORM_IF = re.compile(r'^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(__EMSCRIPTEN__|_WIN32|_WIN64|__APPLE__|__linux__|__ANDROID__|__unix__)\b')
# The tests of a backend may name its platform, and the benchmarks' floor
# programs are a bare SDL window and a bare X11 one.
PLATFORM_NAMED = {"tests/sdl", "tests/webkeys", "tests/win32platform", "bench"}

RULES = "game/rules/"
# The sideways calls between rule folders that HACKING allows: the commands,
# the tick and the sequences set up boards, the tick runs the sequences, and
# every rule but the name entry may play a cue.
ALLOWED = {
    "board": {"cues"},
    "commands": {"board", "cues"},
    "sequences": {"board", "cues"},
    "tick": {"board", "sequences", "cues"},
    "cues": set(),
    "nameentry": set(),
}
# The game's folders beneath the rules. The recording reads the state and
# calls no rule, so a replay never runs the game but through the form.
BENEATH_RULES = ("game/state", "game/screen", "game/highscores", "game/controls", "game/replay")


def layer(folder):
    return folder.split("/")[0]


def backend(folder):
    parts = folder.split("/")
    return parts[1] if len(parts) > 1 else ""


def within(folder, top):
    return folder == top or folder.startswith(top + "/")


def scan():
    """(folder, folder) -> where, and the platform lines found."""
    found = {}
    platform = []
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP and not d.startswith("build"))
        for name in sorted(filenames):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
            source = os.path.dirname(rel)
            if not source:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    where = "%s:%d" % (rel, number)
                    m = INCLUDE.match(line)
                    if m:
                        target = os.path.dirname(m.group(1))
                        if target and target != source and os.path.isdir(os.path.join(ROOT, target)):
                            found.setdefault((source, target), []).append(where)
                    m = SYSTEM_INCLUDE.match(line)
                    if m and PLATFORM_HEADER.match(m.group(1)):
                        platform.append((source, "<%s>" % m.group(1), where))
                    m = PLATFORM_IF.match(line)
                    if m:
                        platform.append((source, "#%s %s" % (m.group(1), m.group(2)), where))
    return found, platform


def rings(graph):
    """Every ring of folders, one through each folder on it."""
    out = []
    state = {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                out.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [])
    return out


def broken_edge(a, b):
    """Why folder a may not include folder b, or None."""
    la, lb = layer(a), layer(b)
    if lb == "apps" and la not in ("apps", "tests", "bench"):
        return "%s/ includes apps/" % a
    if la == "engine" and lb in ("game", "backends"):
        return "the engine's %s/ includes %s/" % (a, b)
    if la == "backends":
        if lb == "game":
            return "the backend %s/ includes the game's %s/" % (a, b)
        if lb == "backends" and backend(a) != backend(b):
            return "the backend %s/ includes another backend, %s/" % (a, b)
    if la == "game" and lb == "backends":
        return "the game's %s/ includes the backend %s/" % (a, b)
    if b == "game" and la not in ("apps", "tests", "bench"):
        return "%s/ includes the form in game/" % a
    if within(b, RULES.rstrip("/")) and any(within(a, f) for f in BENEATH_RULES):
        return "%s/ stands beneath the rules but includes %s/" % (a, b)
    if a.startswith(RULES) and b.startswith(RULES):
        ra, rb = a[len(RULES):].split("/")[0], b[len(RULES):].split("/")[0]
        if ra != rb and rb not in ALLOWED.get(ra, set()):
            return "the rule folder %s/ calls sideways into %s/" % (a, b)
    if la == "assets" and lb in ("game", "backends", "apps"):
        return "assets/ includes %s/" % b
    return None


def main():
    found, platform = scan()
    graph = {}
    for (a, b) in found:
        graph.setdefault(a, set()).add(b)
    broken = []
    for (a, b), where in sorted(found.items()):
        why = broken_edge(a, b)
        if why:
            broken.append("%s (%s)" % (why, where[0]))
    for ring in rings(graph):
        # tests/ and bench/ sit on top and may include anything.
        if any(layer(f) in ("tests", "bench") for f in ring):
            continue
        first = found[(ring[0], ring[1])][0]
        broken.append("folders include each other: %s (%s)" % (" -> ".join(ring), first))
    for source, what, where in platform:
        if layer(source) in ("backends", "apps") or source in PLATFORM_NAMED:
            continue
        # A test may run where its system offers what it reads (/proc).
        if what.startswith("#") and layer(source) == "tests":
            continue
        broken.append("%s names a platform outside backends/ and apps/: %s (%s)" % (source, what, where))
    for b in broken:
        print("FAIL: " + b)
    if broken:
        return 1
    print("%d folders, %d folder-to-folder includes: the layers hold, no ring, no platform above the backends"
          % (len({a for a, _ in found} | {b for _, b in found}), len(found)))
    return 0


sys.exit(main())
