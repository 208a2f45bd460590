"""By hand: the real vindle4-scores held to one core (taskset) while
clients send it new verified games as fast as it takes them, and GET /top
timed meanwhile. Prints submissions per second and the top's p50 and p99.

usage: bench/scores/measure_scores.py build/vindle4-scores build/tests/scores/record_named [seconds]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "scores"))
import scoresvc  # noqa: E402

program, record = sys.argv[1:3]
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10
scratch = tempfile.mkdtemp(prefix="vindle-scores-measure-")
try:
    subprocess.run([record, os.path.join(scratch, "games"), "400"], check=True, stdout=subprocess.DEVNULL)
    games = list(scoresvc.replays(os.path.join(scratch, "games")).values())
    # One core for the service; the clients run elsewhere.
    svc = scoresvc.Service(program, os.path.join(scratch, "scores.db"), "--submissions-per-minute", "0",
                           "--threads", "4")
    subprocess.run(["taskset", "-pc", "0", str(svc.proc.pid)], check=True, stdout=subprocess.DEVNULL)
    for task in os.listdir("/proc/%d/task" % svc.proc.pid):
        subprocess.run(["taskset", "-pc", "0", task], check=True, stdout=subprocess.DEVNULL)
    lock = threading.Lock()
    next_game = [0]
    done = []
    reads = []
    end = time.time() + seconds

    def client():
        while time.time() < end:
            with lock:
                if next_game[0] >= len(games):
                    return
                g = games[next_game[0]]
                next_game[0] += 1
            status, _ = svc.submit(g)
            with lock:
                done.append(status)

    def reader():
        while time.time() < end and next_game[0] < len(games):
            t0 = time.time()
            svc.request("GET", "/api/v1/top?mode=red&period=all")
            reads.append(time.time() - t0)
            time.sleep(0.005)

    threads = [threading.Thread(target=client) for _ in range(4)] + [threading.Thread(target=reader)]
    began = time.time()
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    took = time.time() - began
    svc.stop()
    reads.sort()
    print("one core: %d verified submissions in %.1f s = %.0f/s (%d stored); GET /top under it: "
          "%d reads, p50 %.1f ms, p99 %.1f ms" % (len(done), took, len(done) / took, done.count(201), len(reads),
                                                 1000 * reads[len(reads) // 2], 1000 * reads[int(len(reads) * 0.99)]))
finally:
    shutil.rmtree(scratch, ignore_errors=True)
