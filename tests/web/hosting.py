"""What a host serves, and web.sh: the server that web.sh runs sends each
file of the page with its type, gzip where it pays, and a tag to revalidate
by; the manifest makes the page an app with the game's own icon; and web.sh
on a taken port says so in one line and exits 1, before it builds anything."""
import gzip
import json
import os
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

from PIL import Image

from page import PAGE_DIR, fail

SOURCE = os.environ.get("VINDLE_SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..")
SERVE = os.path.join(SOURCE, "tools", "web", "serve.py")


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def get(url, headers=None):
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=10) as r:
            return r.status, dict(r.headers), r.read()
    except urllib.error.HTTPError as e:
        return e.code, dict(e.headers), e.read()


def check_taken_port():
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    holder.listen(1)
    port = holder.getsockname()[1]
    try:
        env = dict(os.environ, PORT=str(port))
        run = subprocess.run(["sh", os.path.join(SOURCE, "web.sh")], env=env, capture_output=True,
                             text=True, timeout=60)
        lines = (run.stdout + run.stderr).splitlines()
        if run.returncode != 1 or len(lines) != 1 or str(port) not in lines[0]:
            fail("web.sh on taken port %d: exit %d, said %r" % (port, run.returncode, lines))
        if "served at" in lines[0]:
            fail("web.sh gave an address for a port it cannot use: %r" % lines[0])
        print("web.sh on a taken port: exit 1, %r" % lines[0])
        # The server itself, should the port go between the check and the start.
        run = subprocess.run([sys.executable, SERVE, PAGE_DIR, str(port)], capture_output=True,
                             text=True, timeout=30)
        lines = (run.stdout + run.stderr).splitlines()
        if run.returncode != 1 or len(lines) != 1 or "served at" in lines[0]:
            fail("serve.py on a taken port: exit %d, said %r" % (run.returncode, lines))
    finally:
        holder.close()
    run = subprocess.run(["sh", os.path.join(SOURCE, "web.sh")], env=dict(os.environ, PORT="http"),
                         capture_output=True, text=True, timeout=60)
    if run.returncode != 1 or len((run.stdout + run.stderr).splitlines()) != 1:
        fail("web.sh with PORT=http: exit %d, %r" % (run.returncode, run.stdout + run.stderr))


def check_headers():
    port = free_port()
    server = subprocess.Popen([sys.executable, SERVE, PAGE_DIR, str(port)], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        line = server.stdout.readline()
        if "http://127.0.0.1:%d/" % port not in line:
            fail("the server's first line is not its address: %r" % line)
        base = "http://127.0.0.1:%d/" % port
        kinds = {"": "text/html", "vindle4.wasm": "application/wasm", "vindle4.js": "text/javascript",
                 "manifest.webmanifest": "application/manifest+json", "sunfun.flac": "audio/flac",
                 "icon-192.png": "image/png", "sw.js": "text/javascript"}
        for name, kind in kinds.items():
            path = os.path.join(PAGE_DIR, name or "index.html")
            with open(path, "rb") as f:
                data = f.read()
            status, h, body = get(base + name, {"Accept-Encoding": "gzip, br"})
            if status != 200 or not h.get("Content-Type", "").startswith(kind):
                fail("%s: %d, Content-Type %r, not %s" % (name or "/", status, h.get("Content-Type"), kind))
            packed = name.endswith((".flac", ".png"))
            if packed:
                if "Content-Encoding" in h or body != data:
                    fail("%s is compressed already, yet was sent %r" % (name, h.get("Content-Encoding")))
            else:
                if h.get("Content-Encoding") != "gzip" or gzip.decompress(body) != data:
                    fail("%s was not sent as its own bytes, gzipped: %r" % (name or "/", h.get("Content-Encoding")))
            if h.get("Cache-Control") != "no-cache" or not h.get("ETag") or h.get("Vary") != "Accept-Encoding":
                fail("%s: Cache-Control %r, ETag %r, Vary %r" % (name or "/", h.get("Cache-Control"),
                                                                 h.get("ETag"), h.get("Vary")))
            status, _, body = get(base + name, {"Accept-Encoding": "gzip", "If-None-Match": h["ETag"]})
            if status != 304 or body:
                fail("%s with its own tag: %d, %d bytes, not 304" % (name or "/", status, len(body)))
            # A browser that takes no gzip gets the file as it is, under another tag.
            status, plain, body = get(base + name)
            if status != 200 or "Content-Encoding" in plain or body != data:
                fail("%s without gzip: %d, %r" % (name or "/", status, plain.get("Content-Encoding")))
            if not packed and plain.get("ETag") == h.get("ETag"):
                fail("%s has the same tag gzipped and not" % name)
            print("%-22s %-26s %8d -> %8d bytes" % (name or "/", h["Content-Type"].split(";")[0],
                                                      len(data), len(gzip.compress(data)) if not packed else len(data)))
        for outside in ("../CMakeLists.txt", "%2e%2e/CMakeLists.txt", "nothing.wasm"):
            status, _, _ = get(base + outside)
            if status != 404:
                fail("%s: %d, not 404" % (outside, status))
    finally:
        server.terminate()
        server.wait(10)


def check_manifest():
    with open(os.path.join(PAGE_DIR, "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    for key, value in (("name", "Vindle 4"), ("display", "fullscreen"), ("orientation", "landscape"),
                       ("start_url", "./")):
        if manifest.get(key) != value:
            fail("the manifest's %s is %r, not %r" % (key, manifest.get(key), value))
    with open(os.path.join(PAGE_DIR, "index.html"), encoding="utf-8") as f:
        if '<link rel="manifest" href="manifest.webmanifest">' not in f.read():
            fail("the page does not name its manifest")
    icon = Image.open(os.path.join(SOURCE, "assets", "pictures", "Icon.png")).convert("RGBA")
    sizes = set()
    for entry in manifest["icons"]:
        w, h = (int(n) for n in entry["sizes"].split("x"))
        big = Image.open(os.path.join(PAGE_DIR, entry["src"])).convert("RGBA")
        if big.size != (w, h):
            fail("%s is %r, not %dx%d" % (entry["src"], big.size, w, h))
        # The game's own icon, each pixel a whole block.
        if big.resize(icon.size, Image.NEAREST).tobytes() != icon.tobytes() or \
                icon.resize(big.size, Image.NEAREST).tobytes() != big.tobytes():
            fail("%s is not the game's icon scaled whole" % entry["src"])
        sizes.add(w)
    if not {192, 512} <= sizes:
        fail("the manifest's icons are %r, not 192 and 512" % sorted(sizes))
    print("manifest: %s, %s, %s, icons %r" % (manifest["name"], manifest["display"],
                                              manifest["orientation"], sorted(sizes)))


check_taken_port()
check_headers()
check_manifest()
