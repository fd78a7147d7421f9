#!/usr/bin/env python3
"""Serves the web build's page folder as a real site would:
    python3 scripts/web_serve.py DIR [PORT] [HOST] [-q] [--transfer-log FILE]

- The types a browser insists on (application/wasm for streaming compilation, the manifest's).
- The build's brotli and gzip copies (FILE.br, FILE.gz beside FILE) sent by Accept-Encoding,
  with Vary: Accept-Encoding; without a copy, or for a client that takes neither, the file itself.
- Cache headers: every answer carries an ETag (a digest of the bytes sent) and `no-cache`, so a
  browser keeps the files and asks again with If-None-Match: an unchanged file costs a 304 and
  no body, a rebuilt one is sent at once. The service worker's script is revalidated the same way.
- `--transfer-log FILE`: one JSON line per answer (path, status, encoding, body bytes), which the
  browser tests add up to a visit's transfer.
The game uses no threads, so no cross-origin isolation headers are needed."""
import functools
import hashlib
import http.server
import json
import os
import sys
import threading

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers revalidate by ETag only what came over HTTP/1.1; every answer here has its length.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".json": "application/json",
        ".webmanifest": "application/manifest+json",
    }
    transfer_log = None
    log_lock = threading.Lock()
    etags = {}  # (path, mtime, size) -> ETag, so a file is hashed once per change

    def accepted(self):
        header = self.headers.get("Accept-Encoding", "")
        taken = set()
        for part in header.split(","):
            name, _, params = part.strip().partition(";")
            if params.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                continue
            taken.add(name.strip().lower())
        return taken

    def etag(self, path):
        st = os.stat(path)
        key = (path, st.st_mtime_ns, st.st_size)
        tag = Handler.etags.get(key)
        if tag is None:
            digest = hashlib.sha256()
            with open(path, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    digest.update(block)
            tag = '"' + digest.hexdigest()[:32] + '"'
            Handler.etags[key] = tag
        return tag

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to DIR/
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # the 404
        sent, encoding = path, None
        taken = self.accepted()
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        tag = self.etag(sent)
        self.answer = {"path": self.path.split("?", 1)[0], "encoding": encoding or "identity"}
        wanted = [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]
        if tag in wanted or "*" in wanted:
            self.send_response(304)
            self.common_headers(tag, encoding is not None or any(os.path.isfile(path + s) for _, s in ENCODINGS))
            self.end_headers()
            self.answer["status"], self.answer["bytes"] = 304, 0
            return None
        f = open(sent, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.common_headers(tag, encoding is not None or any(os.path.isfile(path + s) for _, s in ENCODINGS))
        self.end_headers()
        self.answer["status"], self.answer["bytes"] = 200, size if self.command != "HEAD" else 0
        return f

    def common_headers(self, tag, varies):
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        if varies:
            self.send_header("Vary", "Accept-Encoding")

    def do_GET(self):
        self.answer = None
        super().do_GET()
        self.note()

    def do_HEAD(self):
        self.answer = None
        super().do_HEAD()
        self.note()

    def note(self):
        if not Handler.transfer_log:
            return
        answer = self.answer or {"path": self.path.split("?", 1)[0], "status": 404, "encoding": "identity", "bytes": 0}
        with Handler.log_lock, open(Handler.transfer_log, "a") as f:
            f.write(json.dumps(answer) + "\n")

    def log_message(self, fmt, *args):
        if "-q" not in sys.argv:
            super().log_message(fmt, *args)


def main():
    args = sys.argv[1:]
    if "--transfer-log" in args:
        at = args.index("--transfer-log")
        if at + 1 >= len(args):
            sys.exit("web_serve.py: --transfer-log needs a file")
        Handler.transfer_log = args[at + 1]
        del args[at:at + 2]
    args = [a for a in args if a != "-q"]
    if not args:
        sys.exit("usage: web_serve.py DIR [PORT] [HOST] [-q] [--transfer-log FILE]")
    folder = args[0]
    port = int(args[1]) if len(args) > 1 else 8080
    host = args[2] if len(args) > 2 else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=folder))
    shown = "localhost" if host in ("127.0.0.1", "0.0.0.0") else host
    print(f"web: serving {folder} at http://{shown}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
