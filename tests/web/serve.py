#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 with the MIME types a browser needs (application/wasm
for the .wasm, so it compiles while it streams).

  serve.py --root build-web [--port N] [--mount /scenarios=tests/scenarios ...]
           [--cors] [--lifetime S] [--port-file F]

Port 0 picks a free port. The URL is printed on the first line of stdout (and the port
written to --port-file). --mount serves another folder under a path (the driver scripts).
--cors lets pages of other origins read the files (a content server for the page).
Files are served with Last-Modified and Cache-Control: no-cache, so the browser keeps
the large data file and only checks that it is still current."""
import argparse
import functools
import http.server
import os
import signal
import socketserver
import sys
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".jsonl": "application/x-ndjson",
    ".json": "application/json",
    ".png": "image/png",
    ".xml": "text/xml",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    mounts = {}
    cors = False

    def log_message(self, fmt, *args):
        pass

    def translate_path(self, path):
        clean = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
        for prefix, folder in self.mounts.items():
            if clean == prefix or clean.startswith(prefix + "/"):
                rest = clean[len(prefix):].lstrip("/")
                full = os.path.realpath(os.path.join(folder, rest))
                return full if full == folder or full.startswith(folder + os.sep) else folder + "/.none"
        return super().translate_path(path)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        if self.cors:
            self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a browser that drops a connection early is no error of ours


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8930)
    parser.add_argument("--mount", action="append", default=[])
    parser.add_argument("--cors", action="store_true")
    parser.add_argument("--lifetime", type=int, default=0, help="stop after S seconds (tests)")
    parser.add_argument("--port-file")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if not os.path.isfile(os.path.join(root, "index.html")) and not args.cors:
        sys.exit("serve.py: %s has no index.html (run make web)" % root)
    Handler.mounts = {}
    for m in args.mount:
        prefix, _, folder = m.partition("=")
        Handler.mounts["/" + prefix.strip("/")] = os.path.realpath(folder)
    Handler.cors = args.cors
    server = Server(("127.0.0.1", args.port), functools.partial(Handler, directory=root))
    port = server.server_address[1]
    print("http://127.0.0.1:%d/" % port, flush=True)
    if args.port_file:
        with open(args.port_file, "w") as f:
            f.write("%d\n" % port)
    if args.lifetime:
        signal.alarm(args.lifetime)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
