"""Processes started together on one fresh SQLite file, many rounds: every
one of them starts, makes or finds the schema, and answers /healthz; a game
stored through one is in the table of every other; and as they stop one by
one, those left stay healthy.

usage: sqlite_race_test.py PROGRAM NAMED_DIR SCRATCH_DIR [ROUNDS [PROCESSES]]
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, named_dir, scratch = sys.argv[1:4]
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 150
processes = int(sys.argv[5]) if len(sys.argv) > 5 else 4
games = scoresvc.replays(named_dir)
game = games[sorted(games)[0]]
t = scoresvc.Checks()
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)


class Started(scoresvc.Service):
    """A process already running, spoken to as the others are."""

    def __init__(self, proc, port):
        self.proc, self.port, self.host = proc, port, "127.0.0.1"


def race(n):
    folder = os.path.join(scratch, "round-%d" % n)
    os.makedirs(folder)
    database = os.path.join(folder, "scores.db")
    go = threading.Barrier(processes)
    procs = [None] * processes

    def launch(i):
        go.wait()
        procs[i] = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--database", database],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    launchers = [threading.Thread(target=launch, args=(i,)) for i in range(processes)]
    for th in launchers:
        th.start()
    for th in launchers:
        th.join()
    up = []
    for p in procs:
        line = p.stdout.readline()
        m = re.match(r"vindle4-scores: listening on 127\.0\.0\.1:(\d+)", line)
        if t.check(m is not None, "round %d: a process started: %r %s" %
                   (n, line, "" if m else p.communicate(timeout=20)[1].strip())):
            up.append(Started(p, int(m.group(1))))
    try:
        for s in up:
            status, _, body = s.request("GET", "/healthz")
            t.check(status == 200, "round %d: healthy: %d %r" % (n, status, body))
        if up and n % 10 == 0:
            status, j = up[0].submit(game)
            t.check(status == 201, "round %d: a game stored: %d %s" % (n, status, j))
            for s in up:
                entries = s.top(j["mode"])["entries"] if status == 201 else []
                t.check([e["id"] for e in entries] == [j["id"]],
                        "round %d: every process has it: %s" % (n, json.dumps(entries)))
        # One stopping must leave the others their file: they stay healthy.
        while up:
            gone = up.pop(0)
            os.kill(gone.proc.pid, signal.SIGTERM)
            gone.proc.communicate(timeout=20)
            t.check(gone.proc.returncode == 0, "round %d: stopped cleanly: %d" % (n, gone.proc.returncode))
            for s in up:
                status, _, body = s.request("GET", "/healthz")
                t.check(status == 200, "round %d: healthy after another stopped: %d %r" % (n, status, body))
    finally:
        for p in procs:
            if p.poll() is None:
                os.kill(p.pid, signal.SIGTERM)
            p.communicate(timeout=20)
    shutil.rmtree(folder)


for n in range(rounds):
    race(n)
    if t.failed > 20:
        break
sys.exit(t.done("%d processes at once on a fresh file start, %d rounds" % (processes, rounds)))
