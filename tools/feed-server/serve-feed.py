#!/usr/bin/env python3
"""Serves a promotion feed and its pictures on 127.0.0.1, for trying the banner and the quit dialog.

    tools/feed-server/serve-feed.py [FOLDER] [--port N]

FOLDER (default: the example beside this script) holds "feed.json" and the
pictures it names. In feed.json, "{base}" stands for this server's address, so
the feed can name its pictures as "{base}/name.png". The feed is served at
/recommend/more_android.json, the path the game asks for; every other file of
the folder under its own name. Start the game against it with

    build/hosts/desktop/marblewick --feed-url http://127.0.0.1:PORT/recommend/more_android.json
"""

import argparse
import http.server
import os

FEED_PATH = "/recommend/more_android.json"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", nargs="?", default=os.path.join(here, "example"))
    parser.add_argument("--port", type=int, default=8765)
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=folder, **kw)

        def end_headers(self):
            # The web version fetches from its own origin: any origin may read the feed.
            self.send_header("Access-Control-Allow-Origin", "*")
            super().end_headers()

        def do_GET(self):
            if self.path.split("?")[0] != FEED_PATH:
                return super().do_GET()
            with open(os.path.join(folder, "feed.json"), encoding="utf-8") as f:
                base = "http://127.0.0.1:%d" % self.server.server_address[1]
                body = f.read().replace("{base}", base).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("Serving %s at http://127.0.0.1:%d%s" % (folder, server.server_address[1], FEED_PATH), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
