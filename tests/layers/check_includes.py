"""The include rules of the source folders (see HACKING.md):

- no folder but app/ and tests/ includes app/;
- no two folders include each other, nor does any ring of folders;
- world/ includes no game folder: it is the state the rules stand on;
- the toolkit, the sound layer, the platform units and the assets include
  no game folder: they know nothing of the game.

Reads every #include "folder/..." line of the sources; prints each broken
rule and exits 1, or says what it checked and exits 0.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SKIP = {"build", "build-asan", "build-web", ".git", "tools"}
GAME = {"app", "world", "game", "board", "commands", "tick", "sequences", "screen", "scores", "sound"}
LOWER = {"toolkit", "audio", "platform", "assets"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def folder_of(path):
    rel = os.path.relpath(path, ROOT)
    return rel.split(os.sep)[0]


def edges():
    found = {}
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = [d for d in dirnames if d not in SKIP and not d.startswith("build")]
        for name in filenames:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            source = folder_of(path)
            if source == ".":
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) != source and os.path.isdir(os.path.join(ROOT, m.group(1))):
                        found.setdefault((source, m.group(1)), []).append(
                            "%s:%d" % (os.path.relpath(path, ROOT), number))
    return found


def rings(graph):
    """Every folder that lies on a ring, with one ring through it."""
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


def main():
    found = edges()
    graph = {}
    for (a, b) in found:
        graph.setdefault(a, set()).add(b)
    broken = []
    for (a, b), where in sorted(found.items()):
        if b == "app" and a not in ("app", "tests"):
            broken.append("%s includes app/ (%s)" % (a, where[0]))
        if a == "world" and b in GAME:
            broken.append("world/ includes %s/ (%s)" % (b, where[0]))
        if a in LOWER and b in GAME:
            broken.append("%s/ includes the game's %s/ (%s)" % (a, b, where[0]))
    for ring in rings(graph):
        # tests/ and bench/ sit on top and may include anything.
        if "tests" in ring or "bench" in ring:
            continue
        first = found[(ring[0], ring[1])][0]
        broken.append("folders include each other: %s (%s)" % (" -> ".join(ring), first))
    for b in broken:
        print("FAIL: " + b)
    if broken:
        return 1
    print("%d folders, %d folder-to-folder includes: no include of app/ from below, no ring"
          % (len({a for a, _ in found} | {b for _, b in found}), len(found)))
    return 0


sys.exit(main())
