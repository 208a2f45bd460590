#!/usr/bin/env python3
"""Writes the page's index.html and service worker (sw.js) into the built
page folder, each carrying the build's id: a digest of every file the page
is made of. A new build is then a new worker, which fetches the new files
and lets the old build's go; the same build leaves both files untouched.

    stamp_page.py [--scores URL] SOURCE_DIR PAGE_DIR

SOURCE_DIR is apps/web (index.html and sw.js as written); PAGE_DIR the
built page (vindle4.js, vindle4.wasm, the icons, the manifest, the music).
--scores names the shared table's service the page speaks to (SCORES of
web.sh, http://127.0.0.1:8080 for one of your own); without it, or empty,
the page offers no sharing and asks no service anything.
"""
import argparse
import hashlib
import html
import json
import os
import sys
import urllib.parse

# What the worker keeps for a visit without the network, and what makes the id.
KEPT = ["vindle4.js", "vindle4.wasm", "sunfun.flac", "icon.png", "icon-192.png", "icon-512.png",
        "manifest.webmanifest"]
UNBUILT_PAGE = '<meta name="vindle-build" content="unbuilt" data-wasm-bytes="0">'
UNBUILT_WORKER = 'const BUILD = "unbuilt";'
UNBUILT_DIGESTS = "const DIGESTS = {};"
UNSHARED_PAGE = '<meta name="vindle-scores" content="">'


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def service_address(url):
    """The service's address as the page joins its paths to it: no slash at
    the end. Only http and https, with a host: anything else is a mistake
    said now, not a page that quietly asks nowhere."""
    url = url.strip()
    if not url:
        return ""
    parts = urllib.parse.urlsplit(url)
    if parts.scheme not in ("http", "https") or not parts.netloc or parts.query or parts.fragment:
        sys.exit("stamp_page.py: --scores needs an http:// or https:// address, not %r" % url)
    return url.rstrip("/")


def main():
    parser = argparse.ArgumentParser(description="Stamps the build's id into the built page.")
    parser.add_argument("--scores", default="", help="the shared table's service")
    parser.add_argument("source")
    parser.add_argument("page")
    args = parser.parse_args()
    source, page = args.source, args.page
    scores = service_address(args.scores)
    with open(os.path.join(source, "index.html"), encoding="utf-8") as f:
        index = f.read()
    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    for text, mark, name in ((index, UNBUILT_PAGE, "index.html"), (worker, UNBUILT_WORKER, "sw.js"),
                             (worker, UNBUILT_DIGESTS, "sw.js"),
                             (index, UNSHARED_PAGE, "index.html")):
        if text.count(mark) != 1:
            sys.exit("%s: needs the line %s once, for the build to write into" % (name, mark))
    digest = hashlib.sha256()
    for name in KEPT:
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        digest.update(b"%s %d\n" % (name.encode(), len(data)))
        digest.update(data)
    digest.update(index.encode())
    digest.update(worker.encode())
    # A page pointed at another service is another build.
    digest.update(b"scores %s\n" % scores.encode())
    build = digest.hexdigest()[:16]
    wasm = os.path.getsize(os.path.join(page, "vindle4.wasm"))
    index = index.replace(
        UNBUILT_PAGE, '<meta name="vindle-build" content="%s" data-wasm-bytes="%d">' % (build, wasm))
    index = index.replace(UNSHARED_PAGE, '<meta name="vindle-scores" content="%s">'
                          % html.escape(scores, quote=True))
    write_if_changed(os.path.join(page, "index.html"), index)
    # What the worker checks each file against; the page itself is "./".
    digests = {"./": hashlib.sha256(index.encode()).hexdigest()}
    for name in KEPT:
        with open(os.path.join(page, name), "rb") as f:
            digests[name] = hashlib.sha256(f.read()).hexdigest()
    worker = worker.replace(UNBUILT_WORKER, 'const BUILD = "%s";' % build)
    worker = worker.replace(UNBUILT_DIGESTS, "const DIGESTS = %s;" % json.dumps(digests, indent=1))
    write_if_changed(os.path.join(page, "sw.js"), worker)


if __name__ == "__main__":
    main()
