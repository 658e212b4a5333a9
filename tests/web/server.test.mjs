// The static server of tools/web.sh (tools/web_server.py): the site's files with the headers the
// page needs, and nothing outside the site, however the path is spelt.
import assert from "node:assert/strict";
import http from "node:http";
import { after, before, test } from "node:test";
import { serve } from "./browser.mjs";

let server;
before(async () => { server = await serve(); });
after(() => server?.stop());

// A request with the path exactly as given (no client tidies it first).
function get(path) {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    http.get({ hostname, port, path }, (response) => {
      let body = "";
      response.on("data", (chunk) => { body += chunk; });
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body }));
    }).on("error", reject);
  });
}

test("serves the page cross-origin isolated, and the program as WebAssembly", async () => {
  const page = await get("/");
  assert.equal(page.status, 200);
  assert.equal(page.headers["cross-origin-opener-policy"], "same-origin");
  assert.equal(page.headers["cross-origin-embedder-policy"], "require-corp");
  assert.match(page.body, /quillstone77\.js/);
  assert.equal((await get("/quillstone77.wasm")).headers["content-type"], "application/wasm");
  assert.equal((await get("/manifest.webmanifest")).headers["content-type"], "application/manifest+json");
});

test("refuses every path that leaves the site, and lists no folder", async () => {
  for (const path of ["/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/scripts/../index.html",
    "/scripts/%2e%2e%2findex.html", "/%00index.html", "/..%5c..%5cetc/passwd", "/scripts/"]) {
    const answer = await get(path);
    assert.equal(answer.status, 404, path);
    assert.doesNotMatch(answer.body, /root:|<script/, path);
  }
});
