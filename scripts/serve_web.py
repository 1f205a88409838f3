#!/usr/bin/env python3
"""Serves the web pages of a folder (make web writes them into web/) on 127.0.0.1 only.

    serve_web.py [--port 8000] [--seconds N] FOLDER

A file is sent as its gzip copy beside it (FILE.gz, made by make web) to a browser that takes
gzip, with Vary: Accept-Encoding. Cache headers: the pages, the program, the service worker and
the manifests are checked again at every load (no-cache, with ETag and Last-Modified); the
icons and the sample archive may be kept for a day. / is the index page; no folder is listed,
nothing outside FOLDER is served. With --seconds the server ends after that long.
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".rtm": "text/plain; charset=utf-8",
    ".RTM": "text/plain; charset=utf-8",
}
KEPT_FOR_A_DAY = (".png", ".RTM", ".rtm")


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "ondara-serve"

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), format % args))

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in ("..", ".") or p.startswith(".") for p in parts) or path.endswith(".gz"):
            self.send_error(404)
            return
        file = os.path.join(self.root, *parts)
        if not os.path.isfile(file):
            self.send_error(404)
            return
        ext = os.path.splitext(file)[1]
        sent = file
        encoding = None
        takes_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if takes_gzip and os.path.isfile(file + ".gz") and os.path.getmtime(file + ".gz") >= os.path.getmtime(file):
            sent = file + ".gz"
            encoding = "gzip"
        info = os.stat(sent)
        tag = '"%s"' % hashlib.sha1(("%s %d %d" % (sent, info.st_size, info.st_mtime_ns)).encode()).hexdigest()[:20]
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(info.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(info.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "public, max-age=86400" if ext in KEPT_FOR_A_DAY else "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if send_body:
            with open(sent, "rb") as body:
                self.wfile.write(body.read())


def main():
    parser = argparse.ArgumentParser(description="Serves the Ondara web pages on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("folder")
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    port = server.server_address[1]
    print("Serving http://127.0.0.1:%d/ (English: /ondara_en.html, Italian: /ondara_it.html); "
          "Ctrl+C ends" % port, flush=True)
    if args.seconds > 0:
        threading.Timer(args.seconds, server.shutdown).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
