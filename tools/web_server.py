"""A small static server for the web build: web_server.py FOLDER [PORT]

Serves the files of FOLDER alone on 127.0.0.1 (port 8080 by default; 0 picks a free one, printed
as "serving http://127.0.0.1:PORT/"), with the headers the game's page needs: cross-origin
isolation (its threads share memory), WebAssembly's and the manifest's types, and no caching by
the browser itself (the page's service worker keeps the offline copy). A path that leaves the
folder, through "..", a link or an encoded separator, is refused.
"""

import functools
import http.server
import os
import sys
import urllib.parse


class GameHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".txt": "text/plain; charset=utf-8",
    }

    # What translate_path answers for a path that would leave the folder.
    REFUSED = None

    def translate_path(self, path):
        root = os.path.realpath(self.directory)
        raw = urllib.parse.unquote(path.split("?", 1)[0].split("#", 1)[0])
        parts = [part for part in raw.split("/") if part not in ("", ".")]
        if any(part == ".." or "\\" in part or "\0" in part for part in parts):
            return self.REFUSED
        full = os.path.realpath(os.path.join(root, *parts))
        if full != root and not full.startswith(root + os.sep):
            return self.REFUSED
        return full

    def send_head(self):
        if self.translate_path(self.path) is self.REFUSED:
            self.send_error(404, "Not found")
            return None
        return super().send_head()

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, "No listing")
        return None

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if os.environ.get("QUILL_WEB_SERVER_QUIET") != "1":
            super().log_message(format, *args)


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit("usage: web_server.py FOLDER [PORT]")
    folder = os.path.realpath(sys.argv[1])
    if not os.path.isfile(os.path.join(folder, "index.html")):
        raise SystemExit(f"web_server: {folder} holds no index.html (build it with tools/build.sh web)")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(GameHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
