"""The web peer of the tests: an HTTPS server (and a plain HTTP one) on the loopback that
serves the files of a folder and records the target of every request.

    httpsserver.py CERT KEY ROOT LOG

A request for /a/b answers with ROOT/a/b (the query is not part of the name); ROOT/a/b.status
holds another status code and ROOT/a/b.location a redirect target. Paths beginning with
/stall are accepted and never answered. Prints "PORTS <https> <http>" once both listen."""

import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

cert, key, root, log = sys.argv[1:5]
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with log_lock, open(log, "a", encoding="utf-8") as f:
            f.write(self.path + "\n")
        path = urllib.parse.urlsplit(self.path).path
        if path.startswith("/stall"):
            time.sleep(3600)
            return
        name = os.path.normpath(os.path.join(root, urllib.parse.unquote(path).lstrip("/")))
        if not name.startswith(root) or not os.path.isfile(name):
            self.answer(404, b"not found")
            return
        status = 200
        if os.path.isfile(name + ".status"):
            with open(name + ".status") as f:
                status = int(f.read().strip())
        headers = {}
        if os.path.isfile(name + ".headers"):
            with open(name + ".headers", encoding="utf-8") as f:
                for line in f.read().splitlines():
                    k, _, v = line.partition(":")
                    headers[k.strip()] = v.strip()
        if os.path.isfile(name + ".location"):
            with open(name + ".location") as f:
                headers["Location"] = f.read().strip()
            status = 302
        with open(name, "rb") as f:
            self.answer(status, f.read(), headers)

    def answer(self, status, body, headers=None):
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


root = os.path.realpath(root)
secure = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
#The handshake runs in the request's thread, so a client that never finishes it holds
#only its own.
secure.socket = context.wrap_socket(secure.socket, server_side=True,
                                    do_handshake_on_connect=False)
plain = Server(("127.0.0.1", 0), Handler)
for server in (secure, plain):
    threading.Thread(target=server.serve_forever, daemon=True).start()
print("PORTS %d %d" % (secure.server_address[1], plain.server_address[1]), flush=True)
sys.stdin.read()
