"""What the loopback test servers share: a threaded HTTP server on 127.0.0.1 that prints
its port on the first line of stdout, serves until killed, and stops by itself after
LIFETIME_SECONDS even if the test that started it died without stopping it."""
import http.server
import signal
import socketserver
import sys

LIFETIME_SECONDS = 300


class QuietHandler(http.server.BaseHTTPRequestHandler):
    """HTTP/1.1 with no request log; reply() sends a whole answer."""
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for key, value in headers:
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body)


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
