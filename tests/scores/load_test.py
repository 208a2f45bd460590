"""Eight clients at once against the real vindle4-scores, for at most 20 s:
each sends every named game, in its own order, again and again. Nothing
is lost (every answer is 201 or 200), every game is stored once (one 201
for it across all clients, one id), and GET /top answers throughout.

usage: load_test.py PROGRAM NAMED_DIR SCRATCH_DIR [DATABASE]
"""
import os
import random
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, named_dir, scratch = sys.argv[1:4]
database = sys.argv[4] if len(sys.argv) > 4 else None
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
database = database or os.path.join(scratch, "scores.db")
games = scoresvc.replays(named_dir)
t = scoresvc.Checks()
CLIENTS, SECONDS, ROUNDS = 8, 20, 4

svc = scoresvc.Service(program, database, "--submissions-per-minute", "0")
lock = threading.Lock()
answers = []  # (game, status, id)
faults = []
reads = []  # (status, seconds)
stop = threading.Event()
deadline = time.time() + SECONDS


def client(n):
    rnd = random.Random(n)
    for _ in range(ROUNDS):
        order = list(games)
        rnd.shuffle(order)
        for name in order:
            if time.time() > deadline:
                return
            try:
                status, j = svc.submit(games[name])
            except OSError as e:
                with lock:
                    faults.append("%s: %s" % (name, e))
                continue
            with lock:
                answers.append((name, status, (j or {}).get("id")))


def reader():
    while not stop.is_set():
        start = time.time()
        try:
            status = svc.request("GET", "/api/v1/top?mode=red&period=all", timeout=10)[0]
        except OSError:
            status = 0
        with lock:
            reads.append((status, time.time() - start))
        time.sleep(0.01)


try:
    threads = [threading.Thread(target=client, args=(n,)) for n in range(CLIENTS)]
    watcher = threading.Thread(target=reader)
    watcher.start()
    began = time.time()
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    took = time.time() - began
    stop.set()
    watcher.join()

    t.check(not faults, "no submission went unanswered: %s" % faults[:3])
    t.check(all(s in (200, 201) for _, s, _ in answers),
            "every answer is 201 or 200: %s" % sorted({s for _, s, _ in answers}))
    for name in games:
        mine = [a for a in answers if a[0] == name]
        if not mine:
            continue
        t.check(sum(1 for a in mine if a[1] == 201) == 1, "%s: stored once (one 201 of %d)" % (name, len(mine)))
        t.check(len({a[2] for a in mine}) == 1, "%s: one id" % name)
        status, _, body = svc.request("GET", "/api/v1/games/" + mine[0][2])
        t.check(status == 200 and body == games[name], "%s: its bytes are stored whole" % name)
    sent = {a[0] for a in answers}
    t.check(len(sent) == len(games), "every game was sent: %d of %d" % (len(sent), len(games)))
    stored = sum(len(svc.top(m)["entries"]) for m in scoresvc.MODES)
    t.check(stored == min(len(games), 40), "the tops hold every game: %d" % stored)
    t.check(reads and all(s == 200 for s, _ in reads), "GET /top answered throughout: %d reads, %s" %
            (len(reads), sorted({s for s, _ in reads})))
    lat = sorted(d for _, d in reads)
    print("%d submissions by %d clients in %.1f s; GET /top %d times, p50 %.1f ms, p99 %.1f ms" % (
        len(answers), CLIENTS, took, len(lat), 1000 * lat[len(lat) // 2], 1000 * lat[int(len(lat) * 0.99)]))
finally:
    svc.stop()
sys.exit(t.done("under load nothing is lost and every game is stored once"))
