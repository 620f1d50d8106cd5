#!/usr/bin/env python3
"""Loopback HTTP server for the net tests, including hostile replies.

Binds 127.0.0.1 on a free port, prints the port on the first line of stdout and serves
until killed. Routes:
  /text?body=S            200 with body S
  /status/N               status N with a short body
  /bytes?n=N              200 with N bytes (byte i is i % 251)
  /slow?s=S               waits S seconds, then 200 "slow"
  /cut?n=N                announces N bytes, sends N/2 and closes the connection
  /redirect?to=URL        302 to URL
"""
import time
import urllib.parse

from loopback_server import QuietHandler, serve


class Handler(QuietHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = {k: v[0] for k, v in urllib.parse.parse_qs(url.query, keep_blank_values=True).items()}
        try:
            if url.path == "/text":
                self.reply(200, query.get("body", "").encode())
            elif url.path.startswith("/status/"):
                code = int(url.path.split("/")[2])
                self.reply(code, ("status %d" % code).encode())
            elif url.path == "/bytes":
                n = int(query["n"])
                self.reply(200, bytes(i % 251 for i in range(n)))
            elif url.path == "/slow":
                time.sleep(float(query["s"]))
                self.reply(200, b"slow")
            elif url.path == "/cut":
                n = int(query["n"])
                self.send_response(200)
                self.send_header("Content-Length", str(n))
                self.end_headers()
                self.wfile.write(b"x" * (n // 2))
                self.wfile.flush()
                self.close_connection = True
            elif url.path == "/redirect":
                self.reply(302, b"", [("Location", query["to"])])
            else:
                self.reply(404, b"no such route")
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    serve(Handler)


if __name__ == "__main__":
    main()
