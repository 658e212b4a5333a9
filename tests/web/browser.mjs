// What the web page's tests and benchmark share: the static server (tools/web_server.py) on a
// free port of 127.0.0.1, Debian's Chromium found on PATH (or QUILL_CHROMIUM) and started
// headless with a fresh profile, the page's canvas and its design points, and the test hooks.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.QUILL_WEB_SITE || path.join(root, "build/web/site");

// The game's design: 320 × 480 points, y up.
export const DESIGN_WIDE = 320;
export const DESIGN_HIGH = 480;

export function findChromium() {
  const given = process.env.QUILL_CHROMIUM;
  if (given) return given;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      const found = execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
      if (found) return found;
    } catch {
      // Not this name.
    }
  }
  throw new Error("no Chromium on PATH (install Debian's chromium, or set QUILL_CHROMIUM)");
}

// Serves the site; resolves to { url, stop }.
export function serve() {
  if (!existsSync(path.join(site, "index.html"))) {
    throw new Error(`${site} holds no page: build it with tools/build.sh web`);
  }
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "tools/web_server.py"), site, "0"], {
      env: { ...process.env, QUILL_WEB_SERVER_QUIET: "1" },
      stdio: ["ignore", "pipe", "inherit"],
    });
    let said = "";
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(said);
      if (match) resolve({ url: match[1], stop: () => server.kill("SIGTERM") });
    });
    server.on("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

// A headless Chromium with a profile of its own, removed at close.
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), "quillstone77-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    // WebGL on the CPU: SwiftShader through ANGLE.
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args,
    viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// Collects what the page says in its console that is an error, and its uncaught exceptions.
export function watchErrors(page) {
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  return errors;
}

export async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.quillReady === true || window.quillScriptStatus !== undefined,
    null, { timeout: 60000 });
}

export const labels = (page) => page.evaluate(() => Module.quillLabels());

// A design point (y up) in the page's CSS pixels.
export async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const rect = Module.canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
  });
  return [box.left + (x / DESIGN_WIDE) * box.width, box.top + (1 - y / DESIGN_HIGH) * box.height];
}

// A finger's tap as the touch screen sends it (touchstart, touchend) at a design point.
export async function tap(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.touchscreen.tap(px, py);
}

// Taps through the story until the battlefield shows (its EXP/sec line); false if it never does.
export async function playThroughStory(page, limitSeconds = 90) {
  const end = Date.now() + limitSeconds * 1000;
  while (Date.now() < end) {
    if ((await labels(page)).some((text) => text.includes("EXP/sec"))) return true;
    await tap(page, 160, 300);
    await page.waitForTimeout(250);
  }
  return false;
}

// The player's EXP as the battlefield shows it ("1,234 EXP"), or null.
export async function shownExp(page) {
  for (const text of await labels(page)) {
    const match = /^([\d,.]+)\s*([KMB]?)\s*EXP$/.exec(text.trim());
    if (match) return Number(match[1].replace(/,/g, "")) * ({ K: 1e3, M: 1e6, B: 1e9 }[match[2]] || 1);
  }
  return null;
}

// The page as hidden (a switched tab, a locked phone) or shown again, as the browser tells it.
export async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => value });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (value ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Waits until no write of the saves' folder is in flight or queued.
export async function savesWritten(page) {
  await page.waitForFunction(() => Module.quillSaves.idle(), null, { timeout: 20000 });
}

// The saves' folder as the browser's storage holds it: { path: { size, timestamp } }.
export async function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open("/data");
    request.onerror = () => reject(new Error("no saves' database"));
    request.onsuccess = () => {
      const db = request.result;
      const files = {};
      const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) { db.close(); resolve(files); return; }
        const entry = at.value;
        files[at.key] = { size: entry.contents ? entry.contents.length : -1, timestamp: Number(entry.timestamp) };
        at.continue();
      };
    };
  }));
}
