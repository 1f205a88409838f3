#!/usr/bin/env python3
"""Serves the web pages of a folder (make web writes them into web/) on 127.0.0.1 only.

    serve_web.py [--port 8000] [--seconds N] [--idle-seconds 15] [--max-connections 64] FOLDER

Only what make web builds is served: pages, scripts, the program, manifests, icons and the
sample archive (by their kind: .html .js .mjs .wasm .webmanifest .png .svg .css .json .ico .rtm), and
no page template (an .html that still holds emscripten's {{{ SCRIPT }}}); the sources beside
them (page.cpp, CMakeLists.txt, sw.js.in, ...), hidden files and folders are not, and nothing
outside FOLDER is, even through a symbolic link. A file is sent as its gzip copy beside it
(FILE.gz, made by make web) only to a browser whose Accept-Encoding takes gzip (gzip or * with
a q above 0), with Vary: Accept-Encoding. HTTP/1.1: a connection stays open for further
requests until it has been idle for --idle-seconds; at most --max-connections are served at
once, and one more is answered 503 and closed. Cache headers: the pages, the program, the
service worker and the manifests are checked again at every load (no-cache, with ETag and
Last-Modified; If-None-Match gets 304); the icons and the sample archive may be kept for a day.
/ is the index page. With --seconds the server ends after that long.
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
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".rtm": "text/plain; charset=utf-8",
    ".RTM": "text/plain; charset=utf-8",
}
KEPT_FOR_A_DAY = (".png", ".svg", ".ico", ".RTM", ".rtm")
TEMPLATE_MARK = b"{{{ SCRIPT }}}"


def takes_gzip(accept_encoding):
    """Whether an Accept-Encoding header value accepts gzip (RFC 9110: gzip or x-gzip, else *,
    with a quality above 0; an entry with a malformed quality counts for nothing)."""
    named = star = None
    for entry in accept_encoding.split(","):
        fields = [f.strip() for f in entry.split(";")]
        coding = fields[0].lower()
        if not coding:
            continue
        quality = 1.0
        for parameter in fields[1:]:
            key, _, value = parameter.partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value.strip())
                except ValueError:
                    quality = -1.0
                if not 0.0 <= quality <= 1.0:
                    quality = 0.0
        if coding in ("gzip", "x-gzip"):
            named = quality if named is None else max(named, quality)
        elif coding == "*":
            star = quality
    if named is not None:
        return named > 0
    return star is not None and star > 0


def matches(if_none_match, tag):
    """Whether an If-None-Match value names the entity tag (weak comparison), or is *."""
    value = if_none_match.strip()
    if value == "*":
        return True
    for candidate in value.split(","):
        candidate = candidate.strip()
        if candidate.startswith("W/"):
            candidate = candidate[2:]
        if candidate == tag:
            return True
    return False


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "ondara-serve"
    protocol_version = "HTTP/1.1"
    timeout = 15  # seconds a kept-open connection may stay idle

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), format % args))

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def served_file(self):
        """The file the request names, when it is one that is served, else None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if not parts or any(p in ("..", ".") or p.startswith(".") or "\0" in p for p in parts):
            return None
        ext = os.path.splitext(parts[-1])[1]
        if ext not in TYPES:
            return None
        file = os.path.join(self.root, *parts)
        real = os.path.realpath(file)
        if os.path.commonpath([real, self.root]) != self.root or not os.path.isfile(real):
            return None
        if ext == ".html":
            with open(real, "rb") as page:
                if TEMPLATE_MARK in page.read():
                    return None
        return real

    def answer(self, send_body):
        file = self.served_file()
        if file is None:
            self.send_error(404)
            return
        ext = os.path.splitext(file)[1]
        sent = file
        encoding = None
        gz = file + ".gz"
        if (takes_gzip(self.headers.get("Accept-Encoding", "")) and os.path.isfile(gz)
                and os.path.commonpath([os.path.realpath(gz), self.root]) == self.root
                and os.path.getmtime(gz) >= os.path.getmtime(file)):
            sent = gz
            encoding = "gzip"
        info = os.stat(sent)
        tag = '"%s"' % hashlib.sha1(("%s %d %d" % (sent, info.st_size, info.st_mtime_ns)).encode()).hexdigest()[:20]
        cache = "public, max-age=86400" if ext in KEPT_FOR_A_DAY else "no-cache"
        if matches(self.headers.get("If-None-Match", ""), tag):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", cache)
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
        self.send_header("Cache-Control", cache)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if send_body:
            with open(sent, "rb") as body:
                while True:
                    chunk = body.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)


class Server(http.server.ThreadingHTTPServer):
    """A thread a connection, at most max_connections of them; one more gets 503 and is closed."""

    daemon_threads = True
    max_connections = 64

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.slots = threading.BoundedSemaphore(self.max_connections)

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            try:
                request.settimeout(1)
                request.sendall(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                b"Connection: close\r\nRetry-After: 1\r\n\r\n")
            except OSError:
                pass
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except Exception:
            self.slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()


def main():
    parser = argparse.ArgumentParser(description="Serves the Ondara web pages on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--idle-seconds", type=float, default=15)
    parser.add_argument("--max-connections", type=int, default=64)
    parser.add_argument("folder")
    args = parser.parse_args()
    if args.idle_seconds <= 0 or args.max_connections < 1:
        parser.error("--idle-seconds must be above 0 and --max-connections at least 1")
    Handler.root = os.path.realpath(args.folder)
    Handler.timeout = args.idle_seconds
    Server.max_connections = args.max_connections
    server = Server(("127.0.0.1", args.port), Handler)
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
