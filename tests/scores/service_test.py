"""The real vindle4-scores on a loopback port: the corpus and the named
games submitted and ranked as their scores say; a replay with one byte
flipped, cut short, of another rules version, or forged (its end's digest
or its claimed score changed) refused with a 4xx and the top lists left as
they were; names back as JSON text; CORS, the bounds and the rate limit.

usage: service_test.py PROGRAM CORPUS_DIR NAMED_DIR SCRATCH_DIR [DATABASE]
(DATABASE: a postgresql:// URI; a SQLite file in SCRATCH_DIR otherwise)
"""
import json
import os
import shutil
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scoresvc  # noqa: E402

program, corpus_dir, named_dir, scratch = sys.argv[1:5]
database = sys.argv[5] if len(sys.argv) > 5 else None
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
if database is None:
    database = os.path.join(scratch, "scores.db")

t = scoresvc.Checks()
corpus = scoresvc.replays(corpus_dir)
named = scoresvc.replays(named_dir)
t.check(len(corpus) >= 6 and len(named) >= 8, "the corpus and the named games are there")


def head(data):
    """The head's claim: rules version, end digest, score, level."""
    rules = struct.unpack_from("<H", data, 10)[0]
    digest, score, level = struct.unpack_from("<Qii", data, 24)
    return rules, digest, score, level


def error_only(body):
    """Whether body is the API's error: {"error": "..."} and nothing else."""
    try:
        return list(json.loads(body)) == ["error"]
    except ValueError:
        return False


def with_field(data, offset, fmt, value):
    b = bytearray(data)
    struct.pack_into(fmt, b, offset, value)
    struct.pack_into("<I", b, len(b) - 4, zlib.crc32(bytes(b[:-4])) & 0xFFFFFFFF)
    return bytes(b)


# No limit here: the rate has a service of its own below.
svc = scoresvc.Service(program, database, "--submissions-per-minute", "0")
try:
    t.check("127.0.0.1:" in svc.banner, "it listens on loopback: " + svc.banner.strip())
    status, headers, body = svc.request("GET", "/healthz")
    t.check(status == 200 and body == b"ok\n", "healthz answers ok: %d %r" % (status, body))

    # Every game: the corpus's named ones and the named games stored; the
    # corpus's others refused for want of a name.
    answers = {}
    for name, data in list(corpus.items()) + list(named.items()):
        status, j = svc.submit(data)
        if name.endswith("name-entered") or name.startswith("named-"):
            if t.check(status == 201, "%s is stored: %d %s" % (name, status, j)):
                t.check(j["score"] == head(data)[2] and j["level"] == head(data)[3],
                        "%s: the score and level played: %s" % (name, j))
                answers[name] = j
        else:
            t.check(status == 422 and "no name" in j.get("error", ""),
                    "%s without a name is refused: %d %s" % (name, status, j))

    # Ranks, asked again now that all are in (the same bytes: 200, the same
    # id): within a mode the higher score ranks higher, and they run 1..n.
    by_mode = {}
    for name, first in answers.items():
        data = corpus.get(name) or named[name]
        status, j = svc.submit(data)
        t.check(status == 200 and j["id"] == first["id"], "%s again: 200 and its id: %d %s" % (name, status, j))
        by_mode.setdefault(j["mode"], []).append(j)
    for mode, games in by_mode.items():
        t.check(sorted(g["rank"] for g in games) == list(range(1, len(games) + 1)),
                "%s: the ranks run 1 to %d" % (mode, len(games)))
        for a in games:
            for b in games:
                if a["score"] > b["score"]:
                    t.check(a["rank"] < b["rank"], "%s: %s above %s" % (mode, a, b))
        top = svc.top(mode)
        best = sorted(games, key=lambda g: (-g["score"], g["rank"]))[:10]
        t.check([e["id"] for e in top["entries"]] == [g["id"] for g in best],
                "%s: the top ten are the best, in order" % mode)
        t.check([e["rank"] for e in top["entries"]] == list(range(1, len(best) + 1)), "%s: ranked" % mode)
        for e in top["entries"]:
            t.check(set(e) == {"rank", "id", "name", "score", "level", "at"} and e["at"].endswith("Z"),
                    "%s: an entry as the page reads it: %s" % (mode, e))
    t.check(set(by_mode) == set(scoresvc.MODES), "every mode has games: %s" % sorted(by_mode))

    # The name with markup comes back as JSON text, exactly.
    status, headers, body = svc.request("GET", "/api/v1/top?mode=red&period=all")
    t.check(b'"name":"<script>alert(1)</script>"' in body, "the <script> name is JSON text: %r" % body[:300])
    t.check(headers.get("content-type", "").startswith("application/json"), "top is JSON")
    t.check(headers.get("access-control-allow-origin") == "*", "any origin may read")
    t.check("set-cookie" not in headers and "access-control-allow-credentials" not in headers,
            "no cookies, no credentials")

    # A stored game's bytes, whole; no game, 404.
    some = answers["named-0"]
    status, headers, body = svc.request("GET", "/api/v1/games/" + some["id"])
    t.check(status == 200 and body == named["named-0"] and
            headers.get("content-type") == "application/octet-stream", "the stored replay comes back")
    for path in ("/api/v1/games/0123456789abcdef01234567", "/api/v1/games/x", "/api/v1/nothing"):
        status, _, body = svc.request("GET", path)
        t.check(status == 404 and "error" in json.loads(body), "%s: 404 with a reason" % path)

    # The refused: nothing of them stored, the top lists as they were.
    before = svc.all_tops()
    good = corpus["long-twenty-minutes-name-entered"]
    rules, digest, score, level = head(good)
    flipped = bytearray(good)
    flipped[len(good) // 2] ^= 0x04
    bad = [
        ("one byte flipped", bytes(flipped), 400),
        ("cut short", good[:len(good) * 2 // 3], 400),
        ("another rules version", with_field(good, 10, "<H", rules + 1), 400),
        # The same play as a game stored: its entry, as first stored.
        ("the end's digest forged", with_field(good, 24, "<Q", digest ^ 0x8000), 200),
        ("the score claimed forged", with_field(good, 32, "<i", score + 1000), 200),
        ("the level claimed forged", with_field(good, 36, "<i", level + 1), 200),
        ("empty", b"", 400),
        ("too large", b"V" * (128 * 1024 + 1), 413),
        # The most a replay may be is read, and is no replay.
        ("the most a replay may be, of nothing", b"V" * (128 * 1024), 400),
    ]
    for what, data, want in bad:
        status, j = svc.submit(data)
        if want == 200:
            t.check(status == 200 and j.get("score") == score and j.get("level") == level,
                    "%s: the same play, the entry first stored: %d %s" % (what, status, j))
            continue
        t.check(status == want and isinstance(j, dict) and list(j) == ["error"] and "\n" not in j["error"],
                "%s: refused %d with one line: %d %s" % (what, want, status, j))
    t.check(svc.all_tops() == before, "the top lists are unchanged by what was refused")

    # A body too large is refused on its announcement, before any of it is
    # read: headers that announce 129 KiB and then nothing are answered at
    # once, not after the read has timed out. Chunks are counted as they
    # come: a chunk past the bound is refused as soon as it is announced.
    post = b"POST /api/v1/games HTTP/1.1\r\nHost: scores\r\nContent-Type: application/octet-stream\r\n"
    chunked = b"Transfer-Encoding: chunked\r\n\r\n"
    for what, header, want in [
        ("129 KiB announced", b"Content-Length: %d\r\n\r\n" % (129 * 1024), 413),
        ("a byte over announced", b"Content-Length: %d\r\n\r\n" % (128 * 1024 + 1), 413),
        ("more than any number announced", b"Content-Length: 99999999999999999999999\r\n\r\n", 413),
        ("a chunk of 129 KiB announced", chunked + b"%x\r\n" % (129 * 1024), 413),
        ("chunks past 128 KiB", chunked + (b"8000\r\n" + b"V" * 0x8000 + b"\r\n") * 4 + b"1\r\n", 413),
    ]:
        answer = svc.raw(post + header)
        if t.check(answer is not None, "%s, then nothing: answered" % what):
            status, headers, body, took = answer
            t.check(status == want and error_only(body),
                    "%s, then nothing: %d with a reason: %d %r" % (what, want, status, body))
            t.check(took < 2, "%s, then nothing: answered at once, not after a read: %.1f s" % (what, took))
    t.check(svc.all_tops() == before, "nothing stored of what was only announced")

    # A game sent in chunks is taken as it would be whole: the same game
    # again, 200 and its id.
    data = named["named-0"]
    body = b"".join(b"%x\r\n%s\r\n" % (len(data[i:i + 1000]), data[i:i + 1000]) for i in range(0, len(data), 1000))
    answer = svc.raw(post + chunked + body + b"0\r\n\r\n")
    t.check(answer is not None and answer[0] == 200 and json.loads(answer[2])["id"] == answers["named-0"]["id"],
            "a game sent in chunks: 200 and its id: %r" % (answer,))

    # The API answers no Range: with one, the same whole answer as without;
    # one it cannot read is refused with a reason, whole.
    asks = [("GET", "/healthz"), ("GET", "/api/v1/top?mode=red&period=all"),
            ("GET", "/api/v1/games/" + answers["named-0"]["id"]), ("GET", "/api/v1/nothing"),
            ("POST", "/api/v1/games")]
    for method, path in asks:
        data = named["named-0"] if method == "POST" else None
        plain = svc.request(method, path, data)
        for rng in ("bytes=0-3", "bytes=100000-", "bytes=-2", "bytes=0-1,3-4", "bytes=5-3", "bytes=0-1,5-3",
                    "pages=1"):
            status, headers, body = svc.request(method, path, data, headers={"Range": rng})
            what = "%s %s with Range %s" % (method, path, rng)
            t.check("content-range" not in headers, "%s: no Content-Range: %s" % (what, headers))
            if rng in ("bytes=5-3", "bytes=0-1,5-3", "pages=1"):
                t.check(status == 416 and error_only(body),
                        "%s: refused with a reason: %d %r" % (what, status, body))
            else:
                t.check((status, body) == (plain[0], plain[2]),
                        "%s: answered whole, as without: %d %r" % (what, status, body[:80]))
    status, _, body = svc.request("GET", "/api/v1/top?mode=green&period=all")
    t.check(status == 400 and "error" in json.loads(body), "a mode that is none: 400")
    status, _, body = svc.request("GET", "/api/v1/top?mode=red&period=year")
    t.check(status == 400 and "error" in json.loads(body), "a period that is none: 400")

    # The page's preflight before its POST.
    status, headers, _ = svc.request("OPTIONS", "/api/v1/games", headers={
        "Origin": "http://example.invalid", "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "content-type"})
    t.check(status in (200, 204) and headers.get("access-control-allow-origin") == "*" and
            "POST" in headers.get("access-control-allow-methods", "") and
            "content-type" in headers.get("access-control-allow-headers", "").lower(),
            "the preflight allows the POST: %d %s" % (status, headers))
finally:
    svc.stop()

# The rate: a service allowing 3 a minute answers the fourth 429, whatever
# it carries, and stores none past the third.
limited = scoresvc.Service(program, os.path.join(scratch, "limited.db") if not database.startswith("postgres")
                           else database, "--submissions-per-minute", "3")
try:
    codes = [limited.submit(named["named-%d" % i])[0] for i in range(5)]
    t.check(codes[3:] == [429, 429] and all(c in (200, 201) for c in codes[:3]),
            "the fourth and fifth in a minute: 429: %s" % codes)
    status, j = limited.submit(b"")
    t.check(status == 429 and "error" in j, "even a bad one counts once the bucket is empty")
    t.check(limited.request("GET", "/api/v1/top?mode=red")[0] == 200, "reading is not limited")
finally:
    limited.stop()

sys.exit(t.done("the service stores what plays out, refuses the rest, and ranks as the scores say"))
