#!/usr/bin/env python3
"""Serves the web build's page folder: python3 scripts/web_serve.py DIR [PORT] [HOST].

Plain static files with the types a browser insists on (application/wasm for streaming
compilation) and no caching, so a rebuilt page is what the next reload gets. The game uses no
threads, so no cross-origin isolation headers are needed."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".json": "application/json",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, fmt, *args):
        if "-q" not in sys.argv:
            super().log_message(fmt, *args)


def main():
    args = [a for a in sys.argv[1:] if a != "-q"]
    if not args:
        sys.exit("usage: web_serve.py DIR [PORT] [HOST] [-q]")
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
