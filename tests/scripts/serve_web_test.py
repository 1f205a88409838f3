#!/usr/bin/env python3
"""make serve's server (scripts/serve_web.py) on a folder of built pages of its own, with the
sources, a page template and symbolic links beside them: what it serves, when it sends gzip,
HTTP/1.1 with kept connections, the idle timeout, the bound on connections and 304 answers.

    serve_web_test.py SERVE_WEB_PY
"""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/serve_web.py"


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        root = os.path.join(cls.work.name, "web")
        os.makedirs(os.path.join(root, "icons"))
        cls.page = b"<!doctype html><title>Ondara</title>" + b"x" * 2000
        files = {
            "ondara_en.html": cls.page,
            "index.html": b"<!doctype html><a href=ondara_en.html>en</a>",
            "sw.js": b"self.addEventListener('fetch', () => {});",
            "icons/ondara-192.png": b"\x89PNG\r\n\x1a\n",
            "NOMI.RTM": b"Rossi Mario,15-1-1960\n",
            # The sources beside the built pages, and a page template.
            "page.cpp": b"int main() {}",
            "CMakeLists.txt": b"project(x)",
            "sw.js.in": b"@VERSION@",
            "index.html.in": b"<!doctype html>",
            "README.md": b"# web",
            "shell.html": b"<!doctype html><script>{{{ SCRIPT }}}</script>",
        }
        for name, data in files.items():
            with open(os.path.join(root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(root, "ondara_en.html.gz"), "wb") as f:
            f.write(gzip.compress(cls.page))
        # A secret outside the folder, and links to it and to a page inside.
        with open(os.path.join(cls.work.name, "secret.html"), "wb") as f:
            f.write(b"<!doctype html>secret")
        os.symlink(os.path.join(cls.work.name, "secret.html"), os.path.join(root, "out.html"))
        os.symlink(cls.work.name, os.path.join(root, "up"))
        os.symlink("ondara_en.html", os.path.join(root, "same.html"))
        cls.server = subprocess.Popen(
            [sys.executable, SERVER, "--port", "0", "--seconds", "120", "--idle-seconds", "1",
             "--max-connections", "4", root],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = cls.server.stdout.readline().decode()
        cls.port = int(line.split("127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server.stdout.close()
        cls.work.cleanup()

    def get(self, path, headers=None, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        connection.request(method, path, headers=headers or {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_gzip_only_when_the_request_takes_it(self):
        cases = [
            ("gzip", True), ("gzip, deflate, br", True), ("deflate;q=1, gzip;q=0.5", True),
            ("x-gzip", True), ("*", True), ("*;q=0.1", True), ("GZIP", True),
            ("", False), ("notgzip", False), ("gzipper", False), ("gzip;q=0", False),
            ("gzip;q=0.000", False), ("gzip;q=0, *", False), ("*;q=0", False), ("identity", False),
            ("deflate, br", False), ("gzip;q=nonsense", False),
        ]
        for accept, gzipped in cases:
            with self.subTest(accept=accept):
                response, body = self.get("/ondara_en.html", {"Accept-Encoding": accept})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding") == "gzip", gzipped)
                self.assertEqual(gzip.decompress(body) if gzipped else body, self.page)
                self.assertEqual(response.getheader("Vary"), "Accept-Encoding")

    def test_only_the_built_pages_are_served_and_links_stay_inside(self):
        for path in ("/", "/ondara_en.html", "/sw.js", "/icons/ondara-192.png", "/NOMI.RTM", "/same.html"):
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0].status, 200)
        for path in ("/page.cpp", "/CMakeLists.txt", "/sw.js.in", "/index.html.in", "/README.md",
                     "/shell.html", "/ondara_en.html.gz", "/out.html", "/up/secret.html",
                     "/../secret.html", "/%2e%2e/secret.html", "/icons/", "/.hidden.html"):
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"secret", body)

    def test_answers_304_to_a_known_entity_tag(self):
        response, _ = self.get("/ondara_en.html", {"Accept-Encoding": "gzip"})
        tag = response.getheader("ETag")
        self.assertTrue(tag and tag.startswith('"'))
        for value in (tag, '"other", ' + tag, "W/" + tag, "*"):
            with self.subTest(value=value):
                again, body = self.get("/ondara_en.html", {"Accept-Encoding": "gzip", "If-None-Match": value})
                self.assertEqual(again.status, 304)
                self.assertEqual(body, b"")
                self.assertEqual(again.getheader("ETag"), tag)
        other, _ = self.get("/ondara_en.html", {"Accept-Encoding": "gzip", "If-None-Match": '"other"'})
        self.assertEqual(other.status, 200)

    def test_http_1_1_keeps_the_connection_for_the_next_request(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        connection.request("GET", "/ondara_en.html")
        first = connection.getresponse()
        first.read()
        self.assertEqual(first.version, 11)
        self.assertFalse(first.will_close)
        sock = connection.sock
        connection.request("GET", "/sw.js")
        second = connection.getresponse()
        self.assertEqual(second.read(), b"self.addEventListener('fetch', () => {});")
        self.assertIs(connection.sock, sock)  # the same connection, not a new one
        connection.close()

    def test_an_idle_connection_is_closed_and_connections_are_bounded(self):
        idle = socket.create_connection(("127.0.0.1", self.port))
        idle.settimeout(5)
        began = time.monotonic()
        self.assertEqual(idle.recv(1), b"")  # closed by the server after its idle second
        self.assertLess(time.monotonic() - began, 4)
        idle.close()

        held = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(4)]
        time.sleep(0.2)
        extra = socket.create_connection(("127.0.0.1", self.port))
        extra.settimeout(5)
        self.assertTrue(extra.recv(100).startswith(b"HTTP/1.1 503"))
        extra.close()
        with open("/proc/%d/status" % self.server.pid) as status:
            threads = int([line for line in status if line.startswith("Threads:")][0].split()[1])
        self.assertLessEqual(threads, 4 + 3)  # the connections' threads, the main one and the timer
        for s in held:
            s.close()
        time.sleep(0.3)
        self.assertEqual(self.get("/sw.js")[0].status, 200)


if __name__ == "__main__":
    unittest.main(verbosity=2)
