"""The include check on a small tree shaped like ours: it passes as laid out,
and fails with the right words on each planted include that breaks a layer.
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")

# A tree that keeps every rule: file -> the lines it holds.
CLEAN = {
    "engine/toolkit/Form.h": [],
    "engine/audio/Mixer.h": ['#include "engine/platform/Memory.h"'],
    "engine/platform/Memory.h": [],
    "backends/posix/Memory.cpp": ['#include "engine/platform/Memory.h"', "#include <unistd.h>"],
    "backends/sdl/SdlWindow.cpp": ['#include "engine/toolkit/Form.h"', "#include <SDL.h>"],
    "backends/web/WebPage.cpp": ['#include "engine/toolkit/Form.h"', "#include <emscripten.h>",
                                 "#ifdef __EMSCRIPTEN__", "#endif"],
    "backends/web/keys/WebKeys.cpp": ['#include "backends/web/WebPage.h"'],
    "backends/web/WebPage.h": [],
    "game/state/World.h": ['#include "engine/toolkit/Form.h"'],
    "game/screen/Controls.h": ['#include "engine/toolkit/Form.h"'],
    "game/controls/KeyTable.h": ['#include "game/state/World.h"'],
    "game/rules/cues/Cues.h": ['#include "game/state/World.h"'],
    "game/rules/board/Board.h": ['#include "game/state/World.h"', '#include "game/rules/cues/Cues.h"'],
    "game/rules/sequences/Sequences.h": ['#include "game/rules/board/Board.h"'],
    "game/rules/tick/Tick.h": ['#include "game/rules/board/Board.h"',
                               '#include "game/rules/sequences/Sequences.h"'],
    "game/rules/commands/Commands.h": ['#include "game/rules/board/Board.h"'],
    "game/replay/Recorder.h": ['#include "game/state/World.h"'],
    "game/MainForm.h": ['#include "game/rules/tick/Tick.h"', '#include "game/rules/commands/Commands.h"',
                        '#include "game/replay/Recorder.h"'],
    "apps/desktop/main.cpp": ['#include "game/MainForm.h"', '#include "backends/sdl/SdlWindow.h"'],
    "backends/sdl/SdlWindow.h": [],
    "tests/sdl/KeyTest.cpp": ['#include "backends/sdl/SdlWindow.h"', "#include <SDL.h>"],
    "tests/game/GameTest.cpp": ['#include "game/MainForm.h"', '#include "apps/desktop/main.cpp"'],
}

# Each planted line, the file it goes in, and words the failure must say.
PLANTED = [
    ("engine includes game/", "engine/toolkit/Form.h", '#include "game/state/World.h"',
     "the engine's engine/toolkit/ includes game/state/"),
    ("engine includes a backend", "engine/audio/Mixer.h", '#include "backends/sdl/SdlWindow.h"',
     "the engine's engine/audio/ includes backends/sdl/"),
    ("engine includes apps/", "engine/toolkit/Form.h", '#include "apps/desktop/main.cpp"',
     "engine/toolkit/ includes apps/"),
    ("a backend includes game/", "backends/sdl/SdlWindow.cpp", '#include "game/rules/board/Board.h"',
     "the backend backends/sdl/ includes the game's game/rules/board/"),
    ("a backend includes apps/", "backends/web/WebPage.cpp", '#include "apps/desktop/main.cpp"',
     "backends/web/ includes apps/"),
    ("a backend includes another", "backends/posix/Memory.cpp", '#include "backends/web/WebPage.h"',
     "the backend backends/posix/ includes another backend, backends/web/"),
    ("game includes a backend", "game/state/World.h", '#include "backends/sdl/SdlWindow.h"',
     "the game's game/state/ includes the backend backends/sdl/"),
    ("game includes apps/", "game/rules/tick/Tick.h", '#include "apps/desktop/main.cpp"',
     "game/rules/tick/ includes apps/"),
    ("a rule calls sideways", "game/rules/commands/Commands.h", '#include "game/rules/tick/Tick.h"',
     "the rule folder game/rules/commands/ calls sideways into game/rules/tick/"),
    ("a rule calls upwards", "game/rules/board/Board.h", '#include "game/rules/tick/Tick.h"',
     "the rule folder game/rules/board/ calls sideways into game/rules/tick/"),
    ("the state calls a rule", "game/state/World.h", '#include "game/rules/cues/Cues.h"',
     "game/state/ stands beneath the rules but includes game/rules/cues/"),
    ("the recording calls a rule", "game/replay/Recorder.h", '#include "game/rules/tick/Tick.h"',
     "game/replay/ stands beneath the rules but includes game/rules/tick/"),
    ("the recording includes the form", "game/replay/Recorder.h", '#include "game/MainForm.h"',
     "game/replay/ includes the form in game/"),
    ("a rule includes the form", "game/rules/tick/Tick.h", '#include "game/MainForm.h"',
     "game/rules/tick/ includes the form in game/"),
    ("a ring of two", "game/state/World.h", '#include "game/controls/KeyTable.h"',
     ["folders include each other", "game/state -> game/controls -> game/state"]),
    ("a ring of three", "engine/platform/Memory.h", '#include "engine/toolkit/Form.h"',
     ["folders include each other", "engine/audio", "engine/platform", "engine/toolkit"]),
    ("a platform header in the game", "game/screen/Controls.h", "#include <SDL.h>",
     "game/screen names a platform outside backends/ and apps/: <SDL.h>"),
    ("a platform header in the engine", "engine/toolkit/Form.h", "#include <windows.h>",
     "engine/toolkit names a platform outside backends/ and apps/: <windows.h>"),
    ("a platform #if in the engine", "engine/platform/Memory.h", "#ifdef __EMSCRIPTEN__",
     "engine/platform names a platform outside backends/ and apps/: #ifdef __EMSCRIPTEN__"),
]


def lay_out(root, extra=None):
    for rel, lines in CLEAN.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        body = list(lines)
        if extra and extra[0] == rel:
            body.append(extra[1])
        with open(path, "w") as f:
            f.write("\n".join(body) + "\n")


def run(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        lay_out(root)
        status, out = run(root)
        if status != 0:
            failures.append("the clean tree fails:\n" + out)
    # The clean tree has controls -> state for the ring of two to close, and
    # audio -> platform; the ring of three also needs toolkit -> audio.
    for what, rel, line, words in PLANTED:
        with tempfile.TemporaryDirectory() as root:
            lay_out(root, (rel, line))
            if what == "a ring of three":
                with open(os.path.join(root, "engine/toolkit/Form.h"), "a") as f:
                    f.write('#include "engine/audio/Mixer.h"\n')
            status, out = run(root)
            words = [words] if isinstance(words, str) else words
            if status != 1 or not any(all(w in l for w in words) for l in out.splitlines()):
                failures.append("%s: status %d, expected \"%s\" in:\n%s" % (what, status, words, out))
            else:
                print("fails as it should on %s: %s" % (what, out.strip().splitlines()[0]))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


sys.exit(main())
