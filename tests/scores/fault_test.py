"""The service killed (SIGKILL) in the middle of a burst of submissions,
then started again on the same database: every game it answered 201 or 200
is there, whole, and a game it never answered is either there whole or not
at all; the database is sound.

usage: fault_test.py PROGRAM NAMED_DIR SCRATCH_DIR [DATABASE]
"""
import os
import shutil
import signal
import sqlite3
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, named_dir, scratch = sys.argv[1:4]
database = sys.argv[4] if len(sys.argv) > 4 else None
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
on_sqlite = database is None
database = database or os.path.join(scratch, "scores.db")
games = scoresvc.replays(named_dir)
ids = scoresvc.game_ids(named_dir)
names = sorted(games)
t = scoresvc.Checks()
CLIENTS = 8

svc = scoresvc.Service(program, database, "--submissions-per-minute", "0")
lock = threading.Lock()
answered = {}  # game -> id
enough = threading.Event()


def client(n):
    # Each client its own share of the games, so most are new when sent.
    for name in names[n::CLIENTS]:
        try:
            status, j = svc.submit(games[name], timeout=10)
        except (OSError, ValueError):
            continue  # the service is gone: this one was never answered
        with lock:
            if status in (200, 201):
                answered[name] = j["id"]
            if len(answered) >= len(names) // 3:
                enough.set()


threads = [threading.Thread(target=client, args=(n,)) for n in range(CLIENTS)]
for th in threads:
    th.start()
enough.wait(30)
port = svc.port
svc.stop(signal.SIGKILL)
for th in threads:
    th.join()
with lock:
    kept = dict(answered)
t.check(0 < len(kept) < len(names), "killed mid-burst: %d of %d answered" % (len(kept), len(names)))

if on_sqlite:
    db = sqlite3.connect(database)
    t.check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the SQLite file is sound")
    db.close()

svc.start(port)
try:
    t.check(scoresvc.wait_healthy(svc), "started again")
    present = 0
    for name in names:
        data = games[name]
        play_id = ids[name]
        status, _, body = svc.request("GET", "/api/v1/games/" + play_id)
        if name in kept:
            t.check(kept[name] == play_id, "%s: its id is its play's" % name)
            t.check(status == 200 and body == data, "%s was answered, so it is there whole: %d" % (name, status))
        else:
            t.check(status == 404 or (status == 200 and body == data),
                    "%s was never answered: there whole or not at all: %d" % (name, status))
        present += status == 200
    listed = sum(len(svc.top(m)["entries"]) for m in scoresvc.MODES)
    t.check(listed == min(present, 40), "the tops list what is there: %d, %d" % (listed, present))
    # What was lost with the kill is taken now, once.
    for name in names:
        status, j = svc.submit(games[name])
        t.check(status in (200, 201), "%s sent again: %d %s" % (name, status, j))
    t.check(sum(len(svc.top(m)["entries"]) for m in scoresvc.MODES) == min(len(names), 40),
            "every game stored once after all")
finally:
    svc.stop()
sys.exit(t.done("after a kill every answered game is there and none is half there"))
