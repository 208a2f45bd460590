"""The real vindle4-scores when its database fails under it: it answers 503
(the API's error) to /healthz and to every submission it cannot keep, never
201, says why in its log once, and loses nothing it answered as stored.

On SQLite: the file deleted while games are being sent (the file alone, the
file and its log, the log alone), the file replaced by another table, and the
files made immutable (chattr +i: refused even to root, through the files the
service already holds open, as a read-only disk would).
On PostgreSQL: the server stopped and started again, restarted between two
requests, and made read-only.

usage: store_faults_test.py PROGRAM NAMED_DIR SCRATCH_DIR
       store_faults_test.py PROGRAM NAMED_DIR SCRATCH_DIR URI PG_BIN DATA_DIR SOCKET_DIR PORT
"""
import glob
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, named_dir, scratch = sys.argv[1:4]
postgres = sys.argv[4:9] if len(sys.argv) > 8 else None
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
games = scoresvc.replays(named_dir)
names = sorted(games)
t = scoresvc.Checks()


def service(database):
    return scoresvc.Service(program, database, "--submissions-per-minute", "0")


def error_only(body):
    try:
        j = json.loads(body)
    except ValueError:
        return False
    return list(j) == ["error"] and "\n" not in j["error"]


def unavailable(svc, what):
    """/healthz, a new game and the tops all 503 with the API's error."""
    status, headers, body = svc.request("GET", "/healthz")
    t.check(status == 503 and error_only(body) and headers.get("content-type", "").startswith("application/json"),
            "%s: /healthz 503 with a reason: %d %r" % (what, status, body))
    status, _, body = svc.request("GET", "/api/v1/top?mode=red")
    t.check(status in (200, 503), "%s: the top read or 503: %d %r" % (what, status, body))


def stopped_log(svc):
    """Stops the service; its log's lines."""
    proc = svc.proc
    t.check(svc.stop() == 0, "stopped cleanly")
    return [line for line in proc.stderr.read().splitlines() if line.strip()]


def stored_ids(database):
    """id -> replay bytes of every game in a SQLite file."""
    db = sqlite3.connect(database)
    try:
        t.check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "%s is sound" % database)
        return dict(db.execute("SELECT id, replay FROM games").fetchall())
    finally:
        db.close()


def rescued(database):
    found = glob.glob(database + ".rescued-*")
    t.check(len(found) == 1, "one copy of what the service held: %s" % found)
    return found[0] if found else None


def burst(svc, batch, deleted_at):
    """batch sent by four clients at once: (name, sent, status, answer) each."""
    lock = threading.Lock()
    out = []

    def client(part):
        for name in part:
            sent = time.monotonic()
            try:
                status, j = svc.submit(games[name], timeout=20)
            except (OSError, ValueError) as e:
                status, j = None, str(e)
            with lock:
                out.append((name, sent, status, j))

    threads = [threading.Thread(target=client, args=(batch[n::4],)) for n in range(4)]
    for th in threads:
        th.start()
    deleted_at()
    for th in threads:
        th.join()
    return out


# The file deleted while games are sent: a game answered 201 is one the
# service still holds in the open file, and copies out beside it when it
# finds the file gone; none is answered 201 after the deletion.
def deleted_cases():
    for what, parts in [("the file deleted", ["scores.db"]),
                        ("the file and its log deleted", ["scores.db", "scores.db-wal", "scores.db-shm"]),
                        ("its log deleted", ["scores.db-wal"])]:
        folder = os.path.join(scratch, what.replace(" ", "-"))
        os.makedirs(folder)
        database = os.path.join(folder, "scores.db")
        svc = service(database)
        answered = {}
        try:
            for name in names[:8]:
                status, j = svc.submit(games[name])
                if t.check(status == 201, "%s: %s stored before: %d %s" % (what, name, status, j)):
                    answered[name] = j["id"]
            when = []

            def delete():
                time.sleep(0.01)
                for p in parts:
                    os.remove(os.path.join(folder, p))
                when.append(time.monotonic())

            sent = burst(svc, names[8:], delete)
            for name, at, status, j in sent:
                if at > when[0]:
                    t.check(status == 503 and list(j) == ["error"],
                            "%s: %s sent after it: 503, not kept: %s %s" % (what, name, status, j))
                elif status == 201:
                    answered[name] = j["id"]  # in flight at the deletion, and kept
                else:
                    t.check(status == 503, "%s: %s in flight: 201 or 503: %s %s" % (what, name, status, j))
            after = [x for x in sent if x[1] > when[0]]
            print("%s: %d of %d sent at once were answered 201 before it, %d sent after it" %
                  (what, sum(1 for x in sent if x[2] == 201), len(sent), len(after)))
            for name in names:
                status, j = svc.submit(games[name])
                t.check(status == 503 and list(j) == ["error"],
                        "%s: %s sent again: 503: %d %s" % (what, name, status, j))
            unavailable(svc, what)
            status, _, body = svc.request("GET", "/api/v1/games/" + answered[names[0]])
            t.check(status == 503 and error_only(body), "%s: a replay asked for: 503: %d" % (what, status))
        finally:
            log = stopped_log(svc)
        told = [line for line in log if "deleted" in line]
        t.check(len(told) == 1 and "copied to" in told[0] and len(log) == 1,
                "%s: said once in the log, with where the games went: %s" % (what, log))
        copy = rescued(database)
        if copy:
            # What the operator does: the copy put in the file's place.
            kept = stored_ids(copy)
            for name, id in answered.items():
                t.check(kept.get(id) == games[name], "%s: %s, answered 201, is in the copy whole" % (what, name))
            for p in ("scores.db", "scores.db-wal", "scores.db-shm"):
                if os.path.exists(os.path.join(folder, p)):
                    os.remove(os.path.join(folder, p))
            os.replace(copy, database)
            svc = service(database)
            try:
                for name, id in answered.items():
                    status, _, body = svc.request("GET", "/api/v1/games/" + id)
                    t.check(status == 200 and body == games[name],
                            "%s: %s is served again from the copy put back: %d" % (what, name, status))
                status, j = svc.submit(games[names[-1]])
                t.check(status in (200, 201), "%s: the copy put back takes games: %d %s" % (what, status, j))
            finally:
                svc.stop()


# The file replaced by another table (a backup put back, say): the service
# answers 503 rather than write into a file no one will read again, copies
# its games out, and leaves the new file as it found it.
def replaced_case():
    folder = os.path.join(scratch, "replaced")
    os.makedirs(folder)
    database, other = os.path.join(folder, "scores.db"), os.path.join(folder, "other.db")
    svc = service(other)
    try:
        status, j = svc.submit(games[names[-1]])
        t.check(status == 201, "the other table has its game: %d" % status)
    finally:
        svc.stop()
    theirs = stored_ids(other)
    svc = service(database)
    mine = {}
    try:
        for name in names[:6]:
            status, j = svc.submit(games[name])
            if t.check(status == 201, "replaced: %s stored before: %d" % (name, status)):
                mine[name] = j["id"]
        os.replace(other, database)
        status, j = svc.submit(games[names[6]])
        t.check(status == 503 and list(j) == ["error"], "replaced: the next game 503: %d %s" % (status, j))
        unavailable(svc, "replaced")
    finally:
        log = stopped_log(svc)
    t.check(len(log) == 1 and "replaced" in log[0] and "copied to" in log[0],
            "replaced: said once, with where the games went: %s" % log)
    t.check(stored_ids(database) == theirs, "replaced: the new file is as it was put there")
    copy = rescued(database)
    if copy:
        kept = stored_ids(copy)
        t.check(all(kept.get(id) == games[name] for name, id in mine.items()),
                "replaced: every game answered 201 is in the copy")
    svc = service(database)
    try:
        status, j = svc.submit(games[names[0]])
        t.check(status == 201, "replaced: started again on the new file, a game of the old is new to it: %d" % status)
    finally:
        svc.stop()


# The files made immutable: the kernel refuses every write to them, even
# root's, even through the descriptors the service holds. Its shared-memory
# index (-shm) is left writable: it is written through a mapping, where a
# refusal kills the process instead of failing a write, and holds no game.
def immutable_case():
    folder = os.path.join(scratch, "immutable")
    os.makedirs(folder)
    database = os.path.join(folder, "scores.db")
    svc = service(database)
    frozen = [database, database + "-wal", folder]
    made = None
    try:
        status, j = svc.submit(games[names[0]])
        t.check(status == 201, "immutable: a game stored before: %d" % status)
        made = subprocess.run(["chattr", "+i"] + frozen, capture_output=True, text=True)
        if made.returncode != 0:
            print("skipped: the files cannot be made immutable here (%s)" % made.stderr.strip())
        else:
            try:
                unavailable(svc, "immutable")
                status, j = svc.submit(games[names[1]])
                t.check(status == 503 and list(j) == ["error"], "immutable: a new game 503: %d %s" % (status, j))
                status, j = svc.submit(games[names[0]])
                t.check(status == 200, "immutable: the game stored before still found: %d %s" % (status, j))
            finally:
                subprocess.run(["chattr", "-i"] + frozen, check=True)
            status, _, body = svc.request("GET", "/healthz")
            t.check(status == 200 and body == b"ok\n", "writable again: healthy: %d %r" % (status, body))
            status, j = svc.submit(games[names[1]])
            t.check(status == 201, "writable again: the game is stored: %d %s" % (status, j))
    finally:
        log = stopped_log(svc)
    if made is not None and made.returncode == 0:
        t.check(len(log) == 2 and "disk I/O error" in log[0] and log[1] == "vindle4-scores: the database takes games again",
                "immutable: the refusal said once, and its end: %s" % log)


def postgres_cases(uri, pg_bin, data_dir, socket_dir, port):
    as_server = ["runuser", "-u", "nobody", "--"] if os.getuid() == 0 else []

    def server(action):
        args = [os.path.join(pg_bin, "pg_ctl"), "-D", data_dir, "-w", "-t", "60"]
        if action == "start":
            args += ["-l", os.path.join(data_dir, "..", "server.log"), "-o",
                     "-c listen_addresses='' -k %s -p %s -c fsync=on" % (socket_dir, port), "start"]
        else:
            args += ["-m", "fast", "stop"]
        subprocess.run(as_server + args, check=True, stdout=subprocess.DEVNULL)

    def sql(statement):
        subprocess.run([os.path.join(pg_bin, "psql"), "-h", socket_dir, "-p", port, "-U", "scores", "-d",
                        "postgres", "-v", "ON_ERROR_STOP=1", "-qc", statement], check=True,
                       stdout=subprocess.DEVNULL)

    svc = service(uri)
    answered = {}
    try:
        for name in names[:6]:
            status, j = svc.submit(games[name])
            if t.check(status == 201, "postgres: %s stored: %d %s" % (name, status, j)):
                answered[name] = j["id"]
        # Stopped under the service.
        server("stop")
        try:
            unavailable(svc, "postgres stopped")
            status, j = svc.submit(games[names[6]])
            t.check(status == 503 and list(j) == ["error"], "postgres stopped: a game 503: %d %s" % (status, j))
        finally:
            server("start")
        status, _, body = svc.request("GET", "/healthz")
        t.check(status == 200 and body == b"ok\n", "postgres started again: healthy at once: %d %r" % (status, body))
        status, j = svc.submit(games[names[6]])
        t.check(status == 201, "postgres started again: the game is stored: %d %s" % (status, j))
        for name, id in answered.items():
            status, _, body = svc.request("GET", "/api/v1/games/" + id)
            t.check(status == 200 and body == games[name], "postgres: %s is still there: %d" % (name, status))
        # Restarted between two requests: the connections it held are
        # broken, and the next request is answered on a new one.
        for name in names[7:9]:
            status, _, _ = svc.request("GET", "/api/v1/top?mode=red")
            server("stop")
            server("start")
            status, j = svc.submit(games[name])
            t.check(status == 201, "postgres restarted between requests: %s stored: %d %s" % (name, status, j))
        # Made read-only, as before a fail-over: every session's next
        # transaction refuses a write.
        sql("ALTER SYSTEM SET default_transaction_read_only = on")
        sql("SELECT pg_reload_conf()")
        time.sleep(0.5)
        try:
            unavailable(svc, "postgres read-only")
            status, j = svc.submit(games[names[9]])
            t.check(status == 503 and list(j) == ["error"], "postgres read-only: a game 503: %d %s" % (status, j))
            status, j = svc.submit(games[names[0]])
            t.check(status == 200, "postgres read-only: a game stored before still found: %d %s" % (status, j))
        finally:
            sql("ALTER SYSTEM RESET default_transaction_read_only")
            sql("SELECT pg_reload_conf()")
            time.sleep(0.5)
        status, _, body = svc.request("GET", "/healthz")
        t.check(status == 200 and body == b"ok\n", "postgres writable again: healthy: %d %r" % (status, body))
        status, j = svc.submit(games[names[9]])
        t.check(status == 201, "postgres writable again: the game is stored: %d %s" % (status, j))
    finally:
        log = stopped_log(svc)
    print("postgres: the log: " + json.dumps(log, indent=1))
    again = "vindle4-scores: the database takes games again"
    t.check(len(log) == 4 and "cannot connect" in log[0] and log[1] == again and "read-only" in log[2] and
            log[3] == again, "postgres: each trouble said once, and its end: %s" % log)


if postgres:
    postgres_cases(*postgres)
else:
    deleted_cases()
    replaced_case()
    immutable_case()

sys.exit(t.done("a database that fails is answered 503, said once, and nothing answered stored is lost"))
