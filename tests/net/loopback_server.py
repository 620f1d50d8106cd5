"""What the loopback test servers share: a threaded HTTP server on 127.0.0.1 that prints
its port on the first line of stdout, serves until killed, and stops by itself after
LIFETIME_SECONDS even if the test that started it died without stopping it."""
import http.server
import signal
import socketserver
import sys

LIFETIME_SECONDS = 300


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are part of the tests


def serve(handler):
    server = Server(("127.0.0.1", 0), handler)
    sys.stdout.write("%d\n" % server.server_address[1])
    sys.stdout.flush()
    signal.alarm(LIFETIME_SECONDS)
    server.serve_forever()
