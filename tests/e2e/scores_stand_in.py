"""A stand-in for the scores service on the loopback, answering its HTTP
contract for the end-to-end test of --share-scores: POST /api/v1/games takes
a replay, proves it with the game's own --verify, keeps it and answers its
rank among the kept games; GET /api/v1/top lists them; GET /healthz.

    scores_stand_in.py VINDLE4 FOLDER PORT_FILE

Listens on 127.0.0.1 at a free port, written to PORT_FILE once it listens.
Every game it keeps is FOLDER/<id>.vrp. Every game here is the red worm's:
the test plays F1.
"""
import hashlib
import http.server
import json
import os
import struct
import subprocess
import sys
import tempfile
import urllib.parse

VINDLE4, FOLDER, PORT_FILE = sys.argv[1:4]
MAGIC = b"V4REPLAY"
HEAD = 52
NAME_ENTERED = 2  # replay::End::NameEntered
LARGEST = 4 << 20
kept = []  # {"id", "score", "level", "name"}


def head(data):
    """The score, level and name of a replay of a game whose name was entered."""
    if len(data) < HEAD + 4 or not data.startswith(MAGIC):
        return None
    end, program, name = data[16], data[17], struct.unpack_from("<H", data, 18)[0]
    score, level = struct.unpack_from("<iI", data, 32)
    if end != NAME_ENTERED:
        return None
    return score, level, data[HEAD + program:HEAD + program + name].decode("utf-8", "replace")


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        if self.path != "/api/v1/games":
            return self.answer(404, {"error": "no such place"})
        size = int(self.headers.get("Content-Length", "0"))
        if size > LARGEST:
            return self.answer(413, {"error": "the replay is too large"})
        data = self.rfile.read(size)
        entry = head(data)
        if entry is None:
            return self.answer(400, {"error": "not a replay of a game with a name entered"})
        game_id = hashlib.sha256(data).hexdigest()[:16]
        before = any(k["id"] == game_id for k in kept)
        if not before:
            with tempfile.NamedTemporaryFile(suffix=".vrp", delete=False) as f:
                f.write(data)
            try:
                played = subprocess.run([VINDLE4, "--verify", f.name], capture_output=True)
            finally:
                os.unlink(f.name)
            if played.returncode != 0:
                return self.answer(422, {"error": "does not play out as recorded"})
            with open(os.path.join(FOLDER, game_id + ".vrp"), "wb") as out:
                out.write(data)
            kept.append({"id": game_id, "score": entry[0], "level": entry[1], "name": entry[2]})
        ranked = sorted(kept, key=lambda k: -k["score"])
        rank = 1 + next(i for i, k in enumerate(ranked) if k["id"] == game_id)
        self.answer(200 if before else 201,
                    {"id": game_id, "rank": rank, "mode": "red", "score": entry[0],
                     "level": entry[1], "name": entry[2]})

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/healthz":
            return self.answer(200, {"ok": True})
        if url.path == "/api/v1/top":
            mode = urllib.parse.parse_qs(url.query).get("mode", ["red"])[0]
            games = sorted(kept, key=lambda k: -k["score"]) if mode == "red" else []
            return self.answer(200, {"mode": mode, "games": games})
        self.answer(404, {"error": "no such place"})

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".part", "w") as f:
    f.write(str(server.server_port))
os.rename(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
