"""The real vindle4-scores stopped by SIGTERM or SIGINT the moment it says
it listens, before its server may have started answering, and by two
signals at once: each time it exits 0 within 10 s. A stop lost there leaves
a service that only SIGKILL ends; it came once in tens of starts on a busy
machine (1 in 200 to 330 starts here), so the starts are many and several run at once.

usage: stop_test.py PROGRAM SCRATCH_DIR [STARTS]
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, scratch = sys.argv[1:3]
starts = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
t = scoresvc.Checks()
lock = threading.Lock()
AT_ONCE = 8
# How each start is stopped: one signal, or two in a row.
WAYS = ((signal.SIGTERM,), (signal.SIGINT,), (signal.SIGTERM, signal.SIGTERM), (signal.SIGTERM, signal.SIGINT))


def start_and_stop(n):
    sigs = WAYS[n % len(WAYS)]
    what = "start %d, stopped by %s" % (n, " then ".join(s.name for s in sigs))
    proc = subprocess.Popen(
        [program, "--listen", "127.0.0.1:0", "--database", os.path.join(scratch, "s%d.db" % n),
         "--threads", "2"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    for s in sigs:
        proc.send_signal(s)
    try:
        code = proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        code = None
    with lock:
        if t.check(re.match(r"vindle4-scores: listening on 127\.0\.0\.1:\d+", line), "%s: it listened: %r" % (what, line)):
            t.check(code == 0, "%s: exits 0 within 10 s: %s %s" % (
                what, "still running, killed" if code is None else code, proc.stderr.read().strip()))
    proc.stdout.close()
    proc.stderr.close()


for first in range(0, starts, AT_ONCE):
    threads = [threading.Thread(target=start_and_stop, args=(n,)) for n in range(first, min(first + AT_ONCE, starts))]
    for th in threads:
        th.start()
    for th in threads:
        th.join()

# Stopped once it answers, too.
svc = scoresvc.Service(program, os.path.join(scratch, "answering.db"))
t.check(scoresvc.wait_healthy(svc), "it answers")
t.check(svc.stop() == 0, "stopped while answering: exits 0")
sys.exit(t.done("%d starts stopped by a signal at once, each exited 0" % starts))
