#!/usr/bin/env python3
"""Content server for the promotion tests: serves the files below a root directory.

Usage: promotion_server.py ROOT. Binds 127.0.0.1 on a free port, prints the port on the
first line of stdout and serves until killed. GET /P answers with the file ROOT/P; a
missing file gives 404. A file ROOT/P.mode holding one line changes the answer:
  status N        status N with a short body
  slow S          waits S seconds, then sends the file
  cut             announces the file's size, sends half of it and closes the connection
  redirect URL    302 to URL
The files are read at each request, so a test may change them between requests.
"""
import os
import sys
import time
import urllib.parse

from loopback_server import QuietHandler, serve

ROOT = os.path.realpath(sys.argv[1])


class Handler(QuietHandler):
    def do_GET(self):
        path = os.path.realpath(os.path.join(ROOT, urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/")))
        try:
            if not path.startswith(ROOT + os.sep):
                self.reply(404, b"outside the root")
                return
            mode = []
            if os.path.isfile(path + ".mode"):
                with open(path + ".mode") as f:
                    mode = f.read().split()
            if mode and mode[0] == "status":
                self.reply(int(mode[1]), b"status " + mode[1].encode())
                return
            if mode and mode[0] == "redirect":
                self.reply(302, b"", [("Location", mode[1])])
                return
            if not os.path.isfile(path):
                self.reply(404, b"no such file")
                return
            with open(path, "rb") as f:
                body = f.read()
            if mode and mode[0] == "slow":
                time.sleep(float(mode[1]))
            if mode and mode[0] == "cut":
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            self.reply(200, body)
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    serve(Handler)


if __name__ == "__main__":
    main()
