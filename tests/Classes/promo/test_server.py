#!/usr/bin/env python3
"""An HTTP server on 127.0.0.1 for the network tests: well-behaved and hostile routes.

Prints its port on the first line of standard output, then one line per request
("GET /path"), flushed, so a test can tell which requests arrived. Files under
the folder given as the first argument are served under /files/.
"""

import http.server
import os
import struct
import sys
import time
import zlib

ROOT = sys.argv[1] if len(sys.argv) > 1 else "."


BOMB = None


def bomb():
    """A 2048 x 2048 RGBA PNG whose image data inflates to 64 MiB, four times what its header promises."""
    global BOMB
    if BOMB is None:
        BOMB = png(2048, 2048, idat=zlib.compress(b"\x00" * (64 << 20), 9))
    return BOMB


def png(width, height, idat=None):
    """A PNG whose header declares width x height; idat defaults to one real row of data."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    if idat is None:
        idat = zlib.compress(b"".join(b"\x00" + b"\xff\x00\x00\xff" * width for _ in range(height)))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, kind="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        print("GET " + self.path, flush=True)
        route = self.path.split("?")[0]
        try:
            if route.startswith("/files/"):
                name = os.path.join(ROOT, os.path.basename(route))
                if os.path.isfile(name):
                    with open(name, "rb") as f:
                        self.send(200, f.read())
                else:
                    self.send(404, b"<html>404</html>", "text/html")
            elif route.startswith("/status/"):
                # /status/CODE/NAME: the file NAME of the folder, answered with status CODE.
                _, _, code, name = route.split("/", 3)
                with open(os.path.join(ROOT, os.path.basename(name)), "rb") as f:
                    self.send(int(code), f.read(), "application/json")
            elif route == "/hang":
                time.sleep(3600)
            elif route == "/endless":
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.end_headers()
                while True:
                    self.wfile.write(b"[" * 65536)
            elif route == "/trickle":
                self.send_response(200)
                self.send_header("Content-Length", "1000000")
                self.end_headers()
                while True:
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(1)
            elif route == "/deep.json":
                self.send(200, b"[" * 100000 + b"]" * 100000, "application/json")
            elif route == "/html.json":
                self.send(200, b"<html><body>Not here</body></html>", "text/html")
            elif route == "/loop":
                self.send_response(302)
                self.send_header("Location", "/loop")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif route == "/to-file":
                self.send_response(302)
                self.send_header("Location", "file:///etc/passwd")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif route == "/small.png":
                self.send(200, png(4, 2), "image/png")
            elif route == "/huge.png":
                self.send(200, png(65535, 32768, idat=zlib.compress(b"")), "image/png")
            elif route == "/bomb.png":
                self.send(200, bomb(), "image/png")
            elif route == "/truncated.png":
                rows = b"".join(b"\x00" + os.urandom(4 * 64) for _ in range(64))
                self.send(200, png(64, 64, idat=zlib.compress(rows)[:4000]), "image/png")
            elif route.startswith("/noise/"):
                # About 3.3 MB that deflate cannot shrink: under the 4 MiB of one picture.
                rows = b"".join(b"\x00" + os.urandom(4 * 900) for _ in range(900))
                self.send(200, png(900, 900, idat=zlib.compress(rows, 1)), "image/png")
            elif route == "/not-image.png":
                self.send(200, b"this is no picture\n" * 4, "image/png")
            else:
                self.send(404, b"<html>404</html>", "text/html")
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
