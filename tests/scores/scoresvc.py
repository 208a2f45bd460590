"""The real vindle4-scores for the scripts: started on a loopback port the
system picks, spoken to over HTTP, stopped by its own PID."""
import glob
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import time

MODES = ("red", "blue", "fruit", "two")
PERIODS = ("day", "week", "all")


class Service:
    def __init__(self, program, database, *args, port=0, host="127.0.0.1"):
        self.program, self.database, self.args = program, database, list(args)
        self.host = host
        self.proc = None
        self.start(port)

    def start(self, port=0):
        self.proc = subprocess.Popen(
            [self.program, "--listen", ("[%s]:%d" if ":" in self.host else "%s:%d") % (self.host, port),
             "--database", self.database] + self.args,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        m = re.match(r"vindle4-scores: listening on %s:(\d+)" % re.escape(self.host), line)
        if not m:
            self.proc.wait(10)
            raise SystemExit("the service did not start: %r %s" % (line, self.proc.stderr.read()))
        self.port = int(m.group(1))
        self.banner = line

    def stop(self, sig=signal.SIGTERM):
        if self.proc and self.proc.poll() is None:
            os.kill(self.proc.pid, sig)
            self.proc.wait(20)
        code = self.proc.returncode
        self.proc = None
        return code

    def request(self, method, path, body=None, headers=None, timeout=30):
        c = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            h = dict(headers or {})
            if body is not None:
                h.setdefault("Content-Type", "application/octet-stream")
            c.request(method, path, body=body, headers=h)
            r = c.getresponse()
            return r.status, dict((k.lower(), v) for k, v in r.getheaders()), r.read()
        finally:
            c.close()

    def raw(self, data, timeout=10):
        """data sent as it is, and nothing after; the one answer as
        (status, headers, body, seconds taken), or None with none by timeout."""
        start = time.time()
        with socket.create_connection((self.host, self.port), timeout=timeout) as c:
            c.sendall(data)
            got = b""
            try:
                while b"\r\n\r\n" not in got:
                    more = c.recv(65536)
                    if not more:
                        return None
                    got += more
                head, body = got.split(b"\r\n\r\n", 1)
                lines = head.decode("latin-1").split("\r\n")
                headers = dict((k.strip().lower(), v.strip()) for k, v in (x.split(":", 1) for x in lines[1:]))
                while len(body) < int(headers.get("content-length", "0")):
                    more = c.recv(65536)
                    if not more:
                        break
                    body += more
            except socket.timeout:
                return None
        return int(lines[0].split()[1]), headers, body, time.time() - start

    def submit(self, data, **kw):
        status, headers, body = self.request("POST", "/api/v1/games", data, **kw)
        return status, json.loads(body) if body else None

    def top(self, mode, period="all"):
        status, _, body = self.request("GET", "/api/v1/top?mode=%s&period=%s" % (mode, period))
        assert status == 200, (status, body)
        return json.loads(body)

    def all_tops(self):
        return {(m, p): self.top(m, p) for m in MODES for p in PERIODS}


def replays(folder):
    """name -> bytes of each replay file in folder."""
    out = {}
    for f in sorted(glob.glob(os.path.join(folder, "*.vrp"))):
        with open(f, "rb") as fh:
            out[os.path.basename(f)[:-4]] = fh.read()
    return out


def game_ids(folder):
    """name -> the id the table gives each replay file in folder (NAME.id)."""
    out = {}
    for f in sorted(glob.glob(os.path.join(folder, "*.id"))):
        with open(f) as fh:
            out[os.path.basename(f)[:-3]] = fh.read().strip()
    return out


class Checks:
    """Counts failures and says each; the exit status at the end."""

    def __init__(self):
        self.failed = 0

    def check(self, ok, what):
        if not ok:
            self.failed += 1
            print("FAIL: " + what, flush=True)
        return ok

    def done(self, what):
        if self.failed:
            print("%d checks failed" % self.failed)
            return 1
        print(what)
        return 0


def memory(pid):
    """The process's peak and present resident memory, in KiB (VmHWM, VmRSS)."""
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return int(fields["VmHWM"].split()[0]), int(fields["VmRSS"].split()[0])


def wait_healthy(svc, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        try:
            if svc.request("GET", "/healthz")[0] == 200:
                return True
        except OSError:
            pass
        time.sleep(0.05)
    return False
