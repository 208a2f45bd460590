"""Debian's nginx in front of two vindle4-scores processes on one SQLite
file, with the README's own configuration: games sent through it are stored
and seen from both processes, requests reach both, and the rate limit
counts the client's address, which the client cannot forge with an
X-Forwarded-For of its own; one address holds at most 32 connections. Exits 77 where nginx is not installed.

usage: nginx_test.py PROGRAM NAMED_DIR SCRATCH
"""
import http.client
import json
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
README = os.path.join(HERE, "..", "..", "README.md")
PER_MINUTE = 3  # for each process, as the README says

nginx = shutil.which("nginx") or next((p for p in ("/usr/sbin/nginx",) if os.access(p, os.X_OK)), None)
if not nginx:
    print("skipped: nginx is not installed (Debian's package nginx)")
    sys.exit(77)

program, named_dir, scratch = sys.argv[1:4]
shutil.rmtree(scratch, ignore_errors=True)
for sub in ("logs", "tmp"):
    os.makedirs(os.path.join(scratch, sub))
games = list(scoresvc.replays(named_dir).values())
t = scoresvc.Checks()


def readme_block():
    """The nginx block of the README's "Deploying it", as it stands."""
    with open(README, encoding="utf-8") as f:
        m = re.search(r"^```nginx\n(.*?)^```$", f.read(), re.S | re.M)
    if not m:
        raise SystemExit("README.md holds no ```nginx block")
    return m.group(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def configuration(block, ports, listen, cert, key):
    """The README's block with only what a test must change, each checked to
    be there so the block cannot drift from what is substituted:
    - the upstream's 8081 and 8082 become the two processes' own ports (the
      system picks them, so a test never collides with one running);
    - `listen 443` becomes a free port on 127.0.0.1 (a test binds no
      privileged port and stays on loopback);
    - the certificate and key become a throwaway self-signed pair made here.
    Everything else (the upstream, the body size, the connections per
    address, the forwarded header, TLS itself) is the README's. Around it only what running nginx as the test's
    own process needs: its pid, logs and temp paths in the scratch folder,
    and an access log that names the upstream each request went to."""
    subs = [("127.0.0.1:8081", "127.0.0.1:%d" % ports[0]),
            ("127.0.0.1:8082", "127.0.0.1:%d" % ports[1]),
            ("listen 443 ssl;", "listen 127.0.0.1:%d ssl;" % listen),
            ("/etc/ssl/vindle/fullchain.pem", cert),
            ("/etc/ssl/vindle/privkey.pem", key)]
    for old, new in subs:
        if block.count(old) != 1:
            raise SystemExit("the README's nginx block no longer holds %r once" % old)
        block = block.replace(old, new)
    tmp = os.path.join(scratch, "tmp")
    # As root nginx would hand its workers to nobody, who may not reach the
    # scratch folder; as anyone else the directive is ignored with a warning.
    user = "user root;\n" if os.getuid() == 0 else ""
    return (user + "worker_processes 1;\npid %s/nginx.pid;\nerror_log %s/logs/error.log info;\n"
            "events { worker_connections 256; }\nhttp {\n"
            "    log_format upstreams '$remote_addr $upstream_addr $status \"$http_x_forwarded_for\"';\n"
            "    access_log %s/logs/access.log upstreams;\n"
            "    client_body_temp_path %s/body; proxy_temp_path %s/proxy;\n"
            "    fastcgi_temp_path %s/fastcgi; uwsgi_temp_path %s/uwsgi; scgi_temp_path %s/scgi;\n"
            "%s}\n") % ((scratch, scratch, scratch) + (tmp,) * 5 + (block,))


def certificate():
    cert, key = os.path.join(scratch, "fullchain.pem"), os.path.join(scratch, "privkey.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "1", "-subj", "/CN=scores.example.org",
                    "-addext", "subjectAltName=DNS:scores.example.org,IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


class Front:
    """HTTPS to nginx from a chosen loopback address, the certificate verified."""

    def __init__(self, port, cert):
        self.port = port
        self.context = ssl.create_default_context(cafile=cert)

    def request(self, source, method, path, body=None, headers=None):
        c = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=30, context=self.context,
                                        source_address=(source, 0))
        try:
            c.putrequest(method, path)
            for k, v in (headers or []):
                c.putheader(k, v)
            if body is not None:
                c.putheader("Content-Type", "application/octet-stream")
                c.putheader("Content-Length", str(len(body)))
            c.endheaders(body)
            r = c.getresponse()
            return r.status, dict((k.lower(), v) for k, v in r.getheaders()), r.read()
        finally:
            c.close()

    def submit(self, source, data, headers=None):
        status, h, body = self.request(source, "POST", "/api/v1/games", data, headers)
        return status, h


def access_log():
    with open(os.path.join(scratch, "logs", "access.log")) as f:
        return [line.split(" ", 3) for line in f.read().splitlines()]


services = []
front_proc = None
started = time.time()
try:
    database = os.path.join(scratch, "scores.db")
    for _ in range(2):
        services.append(scoresvc.Service(program, database, "--forwarded-for",
                                         "--submissions-per-minute", str(PER_MINUTE)))
    cert, key = certificate()
    listen = free_port()
    conf = os.path.join(scratch, "nginx.conf")
    with open(conf, "w") as f:
        f.write(configuration(readme_block(), [s.port for s in services], listen, cert, key))
    front_proc = subprocess.Popen([nginx, "-p", scratch + "/", "-e", os.path.join(scratch, "logs", "error.log"),
                                   "-c", conf, "-g", "daemon off;"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    front = Front(listen, cert)
    end = time.time() + 10
    while True:
        try:
            if front.request("127.0.0.4", "GET", "/healthz")[0] == 200:
                break
        except OSError:
            pass
        if front_proc.poll() is not None or time.time() > end:
            raise SystemExit("nginx did not come up: %s" % front_proc.stderr.read()
                             if front_proc.poll() is not None else "nginx did not answer in 10 s")
        time.sleep(0.05)
    ports = {"127.0.0.1:%d" % s.port for s in services}

    # Stored through the front, seen from both behind it.
    fresh = iter(games)
    sent = [next(fresh) for _ in range(4)]
    answers = [front.submit("127.0.0.4", g) for g in sent]
    t.check(all(s == 201 for s, _ in answers), "four games through nginx stored: %s" % [s for s, _ in answers])
    tops = [svc.all_tops() for svc in services]
    t.check(tops[0] == tops[1], "both processes show the same tables")
    shown = sum(len(tops[0][(m, "all")]["entries"]) for m in scoresvc.MODES)
    t.check(shown == 4, "and the four games are in them: %d" % shown)
    upstreams = {line[1] for line in access_log() if line[0] == "127.0.0.4"}
    t.check(upstreams == ports, "requests reached both processes: %s of %s" % (sorted(upstreams), sorted(ports)))

    # The limit counts the client's address: 127.0.0.2 runs out, one process
    # after the other (each counts its own), while 127.0.0.3 is still taken.
    # (Those to be refused all carry one game: if one were taken, the rest
    # would be 200, not 429. The 24 named games last the run.)
    spare = next(fresh)
    statuses = []
    for n in range(2 * PER_MINUTE + 2):
        status, h = front.submit("127.0.0.2", next(fresh) if n < 2 * PER_MINUTE else spare)
        statuses.append(status)
        if status == 429:
            t.check(h.get("retry-after") == "60", "the 429 says when to come back: %s" % h)
    t.check(statuses[:2 * PER_MINUTE] == [201] * (2 * PER_MINUTE) and statuses[2 * PER_MINUTE:] == [429, 429],
            "127.0.0.2: %d stored (%d a process), then 429 from both: %s" %
            (2 * PER_MINUTE, PER_MINUTE, statuses))
    t.check(front.submit("127.0.0.3", next(fresh))[0] == 201, "127.0.0.3 is still taken")

    # An X-Forwarded-For the client writes itself is kept by nginx and the
    # address appended; the service takes the last, nginx's.
    forged = [[("X-Forwarded-For", "127.0.0.9")],
              [("X-Forwarded-For", "127.0.0.9, 127.0.0.10")],
              [("X-Forwarded-For", "127.0.0.9"), ("X-Forwarded-For", "127.0.0.10")]]
    for headers in forged:
        for _ in range(2):  # once to each process
            status, _ = front.submit("127.0.0.2", spare, headers)
            t.check(status == 429, "127.0.0.2 writing %s is still 127.0.0.2: %d" % (headers, status))
    # Blaming the spent address does not stop one that is not.
    for _ in range(2):
        status, _ = front.submit("127.0.0.3", next(fresh), [("X-Forwarded-For", "127.0.0.2")])
        t.check(status == 201, "127.0.0.3 writing 127.0.0.2 is still taken: %d" % status)
    seen = [line for line in access_log() if line[0] == "127.0.0.2"]
    t.check(len({line[1] for line in seen}) == 2, "the spent address was refused by both processes")

    # A chunked body is taken whole by nginx and passed on with its length.
    c = http.client.HTTPSConnection("127.0.0.1", listen, timeout=30, context=front.context,
                                    source_address=("127.0.0.7", 0))
    g = next(fresh)
    c.request("POST", "/api/v1/games", body=iter([g[:len(g) // 2], g[len(g) // 2:]]), encode_chunked=True,
              headers={"Transfer-Encoding": "chunked"})
    r = c.getresponse()
    r.read()
    c.close()
    t.check(r.status == 201, "a chunked submission through nginx stored: %d" % r.status)

    # One address holds at most 32 connections at nginx, as the service
    # itself would have it where it sees the addresses: 32 submissions from
    # 127.0.0.6 whose bodies never finish, then a 33rd is refused while
    # 127.0.0.8 is taken; once they close, 127.0.0.6 is taken again.
    held = []
    for _ in range(32):
        raw = socket.create_connection(("127.0.0.1", listen), timeout=10, source_address=("127.0.0.6", 0))
        tls = front.context.wrap_socket(raw, server_hostname="127.0.0.1")
        tls.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: scores.example.org\r\n"
                    b"Content-Length: 1000\r\n\r\nV")
        held.append(tls)
    time.sleep(0.3)
    status, _ = front.submit("127.0.0.6", spare)
    t.check(status == 429, "a 33rd connection from 127.0.0.6 is refused: %d" % status)
    status, _ = front.submit("127.0.0.8", next(fresh))
    t.check(status == 201, "while 127.0.0.8 is taken: %d" % status)
    for tls in held:
        tls.close()
    time.sleep(0.3)
    status, _ = front.submit("127.0.0.6", next(fresh))
    t.check(status == 201, "and 127.0.0.6 once its connections are closed: %d" % status)

    # The body size: past the service's 128 KiB but within nginx's 160k the
    # refusal is the service's own JSON one.
    status, h, body = front.request("127.0.0.5", "POST", "/api/v1/games", b"\0" * (140 * 1024))
    t.check(status == 413 and h.get("content-type", "").startswith("application/json"),
            "a 140 KiB body: the service's JSON 413: %d %s" % (status, h.get("content-type")))
    t.check(json.loads(body).get("error"), "with its reason: %r" % body[:200])

    # Everything taken through the front is in both processes' tables.
    tops = [svc.all_tops() for svc in services]
    stored = sum(1 for line in access_log() if line[2] == "201")
    shown = sum(len(tops[0][(m, "all")]["entries"]) for m in scoresvc.MODES)
    t.check(tops[0] == tops[1] and shown == stored,
            "both processes show all %d games taken: %d shown" % (stored, shown))
finally:
    if front_proc and front_proc.poll() is None:
        os.kill(front_proc.pid, signal.SIGQUIT)
        try:
            front_proc.wait(10)
        except subprocess.TimeoutExpired:
            os.kill(front_proc.pid, signal.SIGKILL)
            front_proc.wait()
    for svc in services:
        t.check(svc.stop() == 0, "the service stopped cleanly")
print("%.1f s" % (time.time() - started))
sys.exit(t.done("nginx in front of two processes: stored, both reached, the client's address limited"))
