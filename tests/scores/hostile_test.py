"""The real vindle4-scores on loopback under the traffic an attacker sends:

- 200 connections from 127.0.0.2 each sending its headers a byte a second:
  /healthz from 127.0.0.1 is answered within 0.2 s the whole time, and each
  slow one is cut off by the request's deadline (10 s);
- a body sent a byte every 4 s: cut off by the same deadline;
- one address's connections are bounded (32 by default), another's not;
- a 300 MB chunked body: 413 once past 128 KiB, resident memory a few MB;
- 100 MB of header lines: 431, resident memory a few MB;
- a gzip body (a valid game, and 120 MB of zeros in 116 KB): 415;
- a valid game over 8 KiB with curl's default content type: stored;
- the rate limit counts an IPv6 address by its /64 (through
  --forwarded-for), and the service listens and limits on ::1.

The figures are printed: the worst /healthz latency, VmHWM and VmRSS.

usage: hostile_test.py PROGRAM CORPUS_DIR SCRATCH_DIR
"""
import gzip
import json
import os
import selectors
import shutil
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, corpus_dir, scratch = sys.argv[1:4]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
t = scoresvc.Checks()
game = scoresvc.replays(corpus_dir)["long-twenty-minutes-name-entered"]
t.check(len(game) > 8 * 1024, "the game is over 8 KiB: %d bytes" % len(game))
DEADLINE = 10
MIB = 1024 * 1024


def connect(svc, source, timeout=5):
    s = socket.create_connection((svc.host, svc.port), timeout=timeout, source_address=(source, 0))
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def status_of(s, timeout):
    """The status of the one answer read from s, or None: closed or silent."""
    s.settimeout(timeout)
    got = b""
    try:
        while b"\r\n" not in got:
            more = s.recv(4096)
            if not more:
                break
            got += more
    except (socket.timeout, ConnectionError):
        pass
    parts = got.split(b" ", 2)
    return int(parts[1]) if len(parts) > 1 and got.startswith(b"HTTP/") else None


def healthz_latencies(svc, until, into):
    """/healthz from 127.0.0.1, one after another until the time: each one's
    seconds, or None where it was not answered 200 within 5 s."""
    while time.time() < until:
        start = time.time()
        try:
            s = connect(svc, "127.0.0.1")
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: scores\r\nConnection: close\r\n\r\n")
            ok = status_of(s, 5) == 200
            s.close()
        except OSError:
            ok = False
        into.append(time.time() - start if ok else None)
        time.sleep(0.02)


# ---- Slow clients: the loop is held by none of them -----------------------
slow = scoresvc.Service(program, os.path.join(scratch, "slow.db"), "--submissions-per-minute", "0",
                        "--connections-per-address", "500")
try:
    SLOW = 200
    sel = selectors.DefaultSelector()
    began = time.time()
    dribblers = []
    for i in range(SLOW):
        s = connect(slow, "127.0.0.2")
        s.setblocking(False)
        sel.register(s, selectors.EVENT_READ, i)
        dribblers.append(s)
    # A body a byte every 4 s, its headers whole at once.
    body_slow = connect(slow, "127.0.0.3")
    body_slow.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: scores\r\nContent-Type: application/octet-stream\r\n"
                      b"Content-Length: %d\r\n\r\n" % len(game))
    body_answer = {}

    def dribble_body():
        start = time.time()
        sent = 0
        try:
            while time.time() - start < DEADLINE + 5 and sent < len(game):
                body_slow.sendall(game[sent:sent + 1])
                sent += 1
                ready = selectors.DefaultSelector()
                ready.register(body_slow, selectors.EVENT_READ)
                if ready.select(4):
                    break
        except OSError:
            pass
        body_answer["status"] = status_of(body_slow, 1)
        body_answer["after"] = time.time() - start
        body_answer["sent"] = sent

    body_thread = threading.Thread(target=dribble_body)
    body_thread.start()

    latencies = []
    watcher = threading.Thread(target=healthz_latencies, args=(slow, began + DEADLINE + 2, latencies))
    watcher.start()
    head = b"GET /healthz HTTP/1.1\r\nHost: scores\r\nX-Slow: " + b"a" * 4000
    cut = {}  # dribbler -> (seconds, status)
    answers = {}
    sent = 0
    while time.time() < began + DEADLINE + 3 and len(cut) < SLOW:
        next_byte = began + sent
        for key, _ in sel.select(max(0.0, next_byte - time.time())):
            i = key.data
            try:
                more = dribblers[i].recv(4096)
            except BlockingIOError:
                continue
            except ConnectionError:
                more = b""
            answers[i] = answers.get(i, b"") + more
            if not more:
                sel.unregister(dribblers[i])
                got = answers[i]
                cut[i] = (time.time() - began, int(got.split(b" ")[1]) if got.startswith(b"HTTP/") else None)
        if time.time() >= next_byte and sent < len(head):
            for i, s in enumerate(dribblers):
                if i not in cut:
                    try:
                        s.send(head[sent:sent + 1])
                    except OSError:
                        pass
            sent += 1
    watcher.join()
    body_thread.join()

    answered = [x for x in latencies if x is not None]
    worst = max(answered) if answered else float("inf")
    t.check(len(answered) == len(latencies) and len(latencies) > 50,
            "/healthz answered every time under %d slow connections: %d of %d" % (SLOW, len(answered), len(latencies)))
    t.check(worst < 0.2, "/healthz within 0.2 s the whole time: worst %.1f ms" % (1000 * worst))
    print("/healthz under %d slow connections: %d asked, worst %.1f ms, median %.1f ms" % (
        SLOW, len(latencies), 1000 * worst, 1000 * sorted(answered)[len(answered) // 2] if answered else 0))
    t.check(len(cut) == SLOW, "every slow connection was cut off: %d of %d" % (len(cut), SLOW))
    times = sorted(s for s, _ in cut.values())
    if times:
        t.check(DEADLINE - 0.5 < times[0] and times[-1] < DEADLINE + 2,
                "the slow connections were cut at the deadline: %.1f s to %.1f s" % (times[0], times[-1]))
    t.check(all(st == 408 for _, st in cut.values()),
            "each was told why: %s" % sorted({st for _, st in cut.values()}, key=str))
    t.check(body_answer.get("status") == 408 and DEADLINE - 0.5 < body_answer["after"] < DEADLINE + 2,
            "a body a byte every 4 s is cut off by the deadline: %s" % body_answer)
    for s in dribblers + [body_slow]:
        s.close()
finally:
    slow.stop()

# ---- One address's connections, and the memory attacks --------------------
svc = scoresvc.Service(program, os.path.join(scratch, "scores.db"), "--submissions-per-minute", "0")
try:
    pid = svc.proc.pid
    held = [connect(svc, "127.0.0.4") for _ in range(32)]
    time.sleep(0.2)
    extra = connect(svc, "127.0.0.4")
    t.check(status_of(extra, 2) == 429, "the 33rd connection from one address is turned away with 429")
    extra.close()
    t.check(svc.request("GET", "/healthz")[0] == 200, "another address is still answered")
    for s in held:
        s.close()
    time.sleep(0.2)
    again = connect(svc, "127.0.0.4")
    again.sendall(b"GET /healthz HTTP/1.1\r\nHost: scores\r\n\r\n")
    t.check(status_of(again, 2) == 200, "once they are closed the address is answered again")
    again.close()

    def attack(what, send, want, most_kib=8 * 1024):
        """send(socket) in a thread of its own while the answer is read; the
        answer's status, and what it did to the service's memory."""
        hwm0, rss0 = scoresvc.memory(pid)
        s = connect(svc, "127.0.0.5")
        sent = [0]

        def sender():
            try:
                send(s, sent)
            except OSError:
                pass

        th = threading.Thread(target=sender)
        th.start()
        status = status_of(s, 20)
        s.close()
        th.join()
        hwm1, rss1 = scoresvc.memory(pid)
        print("%s: %s after %d KiB sent; VmHWM %d -> %d KiB, VmRSS %d -> %d KiB" % (
            what, status, sent[0] // 1024, hwm0, hwm1, rss0, rss1))
        t.check(status == want, "%s: %s, not %s" % (what, want, status))
        t.check(hwm1 - hwm0 < most_kib, "%s: the peak rose %d KiB" % (what, hwm1 - hwm0))

    def chunked_300mb(s, sent):
        s.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: scores\r\nContent-Type: application/octet-stream\r\n"
                  b"Transfer-Encoding: chunked\r\n\r\n")
        chunk = b"%x\r\n%s\r\n" % (64 * 1024, b"V" * (64 * 1024))
        while sent[0] < 300 * MIB:
            s.sendall(chunk)
            sent[0] += 64 * 1024
        s.sendall(b"0\r\n\r\n")

    attack("a 300 MB chunked body", chunked_300mb, 413)

    def header_lines(s, sent):
        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: scores\r\n")
        line = b"X-Pad: " + b"p" * 90 + b"\r\n"
        block = line * 1000
        while sent[0] < 100 * MIB:
            s.sendall(block)
            sent[0] += len(block)
        s.sendall(b"\r\n")

    attack("100 MB of header lines", header_lines, 431)

    bomb = gzip.compress(b"\0" * (120 * MIB), 9)
    print("the gzip bomb: %d bytes, 120 MiB inflated" % len(bomb))
    for what, body in [("a gzip game", gzip.compress(game)), ("a gzip bomb", bomb)]:
        def send(s, sent, body=body):
            s.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: scores\r\nContent-Type: application/octet-stream\r\n"
                      b"Content-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
            sent[0] = len(body)
        attack(what, send, 415 if len(body) <= 128 * 1024 else 413)
    t.check(not any(e for top in svc.all_tops().values() for e in top["entries"]),
            "nothing stored of the gzip bodies")

    # curl's own default for --data-binary: application/x-www-form-urlencoded,
    # and Expect: 100-continue past 1 KiB.
    path = os.path.join(scratch, "game.vrp")
    with open(path, "wb") as f:
        f.write(game)
    if shutil.which("curl"):
        out = subprocess.run(["curl", "-sS", "-o", "-", "-w", "\n%{http_code} %{content_type}",
                              "--data-binary", "@" + path, "-v",
                              "http://127.0.0.1:%d/api/v1/games" % svc.port],
                             capture_output=True, text=True, timeout=30)
        t.check("application/x-www-form-urlencoded" in out.stderr, "curl sent its default content type")
        code = out.stdout.rsplit("\n", 1)[-1].split()[0]
        t.check(code == "201", "a %d-byte game with curl's default content type is stored: %s %s" % (
            len(game), code, out.stdout[:200]))
    else:
        status, j = svc.submit(game, headers={"Content-Type": "application/x-www-form-urlencoded"})
        t.check(status == 201, "a game as a form's content type is stored: %d %s" % (status, j))
    hwm, rss = scoresvc.memory(pid)
    print("the service after it all: VmHWM %d KiB, VmRSS %d KiB" % (hwm, rss))
finally:
    svc.stop()

# ---- IPv6: counted by the /64 ---------------------------------------------
# Loopback has one IPv6 address, so addresses of one /64 come through a
# proxy's X-Forwarded-For; bad bodies, so that nothing is stored (400 once
# taken, 429 once the bucket is empty).
proxied = scoresvc.Service(program, os.path.join(scratch, "v6.db"), "--submissions-per-minute", "2",
                           "--forwarded-for")
try:
    def from_(address):
        return proxied.submit(b"", headers={"X-Forwarded-For": "198.51.100.7, " + address})[0]

    codes = [from_("2001:db8:1:2::1"), from_("2001:db8:1:2::1"), from_("2001:db8:1:2:ab::ff"),
             from_("2001:db8:1:3::1")]
    t.check(codes == [400, 400, 429, 400],
            "two from 2001:db8:1:2::1 empty the /64's bucket for ::ff, not for 2001:db8:1:3::: %s" % codes)
finally:
    proxied.stop()
try:
    socket.socket(socket.AF_INET6).bind(("::1", 0))
    have_v6 = True
except OSError:
    have_v6 = False
if have_v6:
    v6 = scoresvc.Service(program, os.path.join(scratch, "v6-own.db"), "--submissions-per-minute", "2", host="::1")
    try:
        codes = [v6.submit(b"")[0] for _ in range(3)]
        t.check(codes == [400, 400, 429], "on ::1 the third in a minute is 429: %s" % codes)
        t.check(v6.request("GET", "/healthz")[0] == 200, "and /healthz answers on ::1")
    finally:
        v6.stop()
else:
    print("no ::1 here: the service on IPv6 not tried")

sys.exit(t.done("slow, huge, packed and many-connection traffic leaves the service answering in bounded memory"))
