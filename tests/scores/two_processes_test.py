"""Two vindle4-scores processes on one PostgreSQL, taking the same games
at once from clients of their own: each game stored once between them (one
201 in all), and every top list the same from both.

usage: two_processes_test.py PROGRAM NAMED_DIR DATABASE
"""
import os
import random
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, named_dir, database = sys.argv[1:4]
games = scoresvc.replays(named_dir)
t = scoresvc.Checks()
a = scoresvc.Service(program, database, "--submissions-per-minute", "0")
b = scoresvc.Service(program, database, "--submissions-per-minute", "0")
lock = threading.Lock()
answers = []


def client(svc, n):
    order = list(games)
    random.Random(n).shuffle(order)
    for name in order:
        status, j = svc.submit(games[name])
        with lock:
            answers.append((name, status, (j or {}).get("id")))


try:
    threads = [threading.Thread(target=client, args=(svc, n)) for n in range(4) for svc in (a, b)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    t.check(all(s in (200, 201) for _, s, _ in answers), "every answer 201 or 200: %s" %
            sorted({s for _, s, _ in answers}))
    for name in games:
        mine = [x for x in answers if x[0] == name]
        t.check(sum(1 for x in mine if x[1] == 201) == 1, "%s: stored once between the two" % name)
        t.check(len({x[2] for x in mine}) == 1, "%s: one id from both" % name)
    tops_a, tops_b = a.all_tops(), b.all_tops()
    t.check(tops_a == tops_b, "the top lists are the same from both")
    t.check(sum(len(tops_a[(m, "all")]["entries"]) for m in scoresvc.MODES) == min(len(games), 40),
            "and they hold every game")
    for name in list(games)[:4]:
        sa, sb = a.submit(games[name]), b.submit(games[name])
        t.check(sa == sb and sa[0] == 200, "%s: the same answer from both: %s %s" % (name, sa, sb))
finally:
    a.stop()
    b.stop()
sys.exit(t.done("two processes on one PostgreSQL agree"))
