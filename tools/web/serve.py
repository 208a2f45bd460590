#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1, as a host should: each file with its
type (application/wasm for the program), gzip where the browser takes it
and the file is not compressed already, and revalidated on every visit
(Cache-Control: no-cache with an ETag), so a new build is seen at once while
an unchanged file costs a 304. The page's service worker keeps the files
for a visit without the network.

    serve.py PAGE_DIR PORT     serve until Ctrl-C
    serve.py --check PORT      exit 1 with one line if the port is taken
"""
import email.utils
import gzip
import hashlib
import http.server
import os
import socket
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    ".flac": "audio/flac",
    ".wav": "audio/wav",
}
# Worth compressing: FLAC and PNG are compressed already.
COMPRESSED = {".html", ".js", ".wasm", ".webmanifest", ".wav"}


class Page:
    """The page folder's files, each read once per change, with its gzip."""

    def __init__(self, folder):
        self.folder = os.path.realpath(folder)
        self.lock = threading.Lock()
        self.files = {}

    def get(self, url_path):
        path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.folder, path.lstrip("/")))
        if os.path.dirname(full) != self.folder and not full.startswith(self.folder + os.sep):
            return None
        ext = os.path.splitext(full)[1]
        if ext not in TYPES:
            return None
        try:
            st = os.stat(full)
        except OSError:
            return None
        stamp = (st.st_mtime_ns, st.st_size)
        with self.lock:
            entry = self.files.get(full)
            if entry and entry["stamp"] == stamp:
                return entry
        with open(full, "rb") as f:
            data = f.read()
        entry = {
            "stamp": stamp,
            "type": TYPES[ext],
            "data": data,
            "gzip": gzip.compress(data, 9, mtime=0) if ext in COMPRESSED else None,
            "etag": '"%s"' % hashlib.sha256(data).hexdigest()[:20],
            "modified": email.utils.formatdate(st.st_mtime, usegmt=True),
        }
        with self.lock:
            self.files[full] = entry
        return entry


class Handler(http.server.BaseHTTPRequestHandler):
    page = None  # set by handler_for
    quiet = False

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        entry = self.page.get(self.path)
        if entry is None:
            self.send_error(404, "Not here")
            return
        gz = entry["gzip"] is not None and "gzip" in self.headers.get("Accept-Encoding", "")
        # The compressed form has a tag of its own: a cache must not mix them.
        etag = entry["etag"][:-1] + ('-gz"' if gz else '"')
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        data = entry["gzip"] if gz else entry["data"]
        self.send_response(200)
        self.send_header("Content-Type", entry["type"])
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", entry["modified"])
        self.end_headers()
        if body:
            self.wfile.write(data)


def handler_for(folder, quiet=False):
    return type("PageHandler", (Handler,), {"page": Page(folder), "quiet": quiet})


def taken(port, why):
    print("vindle4: port %d on 127.0.0.1 cannot be used (%s); set PORT to another" % (port, why),
          file=sys.stderr)
    sys.exit(1)


def port_number(text):
    try:
        port = int(text)
    except ValueError:
        port = -1
    if not 0 < port < 65536:
        print("vindle4: %r is not a port number (1 to 65535)" % text, file=sys.stderr)
        sys.exit(1)
    return port


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--check":
        port = port_number(args[1])
        probe = socket.socket()
        try:
            probe.bind(("127.0.0.1", port))
        except OSError as e:
            taken(port, e.strerror or str(e))
        finally:
            probe.close()
        return
    if len(args) != 2:
        sys.exit("usage: serve.py PAGE_DIR PORT | serve.py --check PORT")
    folder, port = args[0], port_number(args[1])
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler_for(folder))
    except OSError as e:
        taken(port, e.strerror or str(e))
    print("Vindle 4 is served at http://127.0.0.1:%d/ (Ctrl-C ends it)" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
