// The game in the browser beside the desktop program, in one run, each as a player past the story
// sees it (the battlefield), at the same 640 × 960 pixels:
//   web_load_first_frame_ms      from the page's navigation to its first drawn frame, from a warm
//                                cache (the service worker's copy), median of 5; target under 2000
//   desktop_launch_ms            the desktop program's start to its first frame and out
//                                (--headless --frames 1 --screenshot), median of 5, and the ratio
//   web_frame_ms, desktop_frame_ms  one battlefield frame, advanced and drawn through to the end,
//                                the same way on both: 300 frames one after the other, each
//                                flushed, and the last read back (which waits for all of them to
//                                be drawn); on the desktop the time of a 301-frame run over a
//                                one-frame run. Per frame, the median of 5 each, and the ratio;
//                                target under 2
// Prints `name: value` lines. The figures are void (exit status 1, "void: why") unless every page
// load and desktop run shows the battlefield (its EXP/sec line; the desktop run with status 0 and
// no warning or error) and its frame shows its pictures (under 1 % black).
// Run: node bench/web/web.bench.mjs (after tools/build.sh plain and tools/build.sh web).
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync, existsSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { labels, launch, root, serve } from "../../tests/web/browser.mjs";

const PAST_THE_STORY = '<?xml version="1.0" encoding="UTF-8"?>\n<userDefaults version="1">\n' +
  '  <entry key="Quillstone77_SceneIndex" type="int" value="1"/>\n</userDefaults>\n';
const RUNS = 5;
const FRAMES = 300;
const desktop = process.env.QUILL_DESKTOP || path.join(root, "build/plain/desktop/quillstone77");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const problems = [];
const say = (name, value) => console.log(`${name}: ${value}`);

// --- the desktop program -----------------------------------------------------------------------
function desktopRun(frames) {
  const work = mkdtempSync(path.join(tmpdir(), "quillstone77-bench-"));
  const data = path.join(work, "data");
  mkdirSync(data);
  writeFileSync(path.join(data, "UserDefault.xml"), PAST_THE_STORY);
  const started = process.hrtime.bigint();
  const run = spawnSync(desktop, ["--headless", "--frames", String(frames), "--screenshot", path.join(work, "f.png")], {
    env: { ...process.env, QUILL_WRITABLE_PATH: data, SDL_AUDIODRIVER: "dummy" }, encoding: "utf8",
  });
  const millis = Number(process.hrtime.bigint() - started) / 1e6;
  rmSync(work, { recursive: true, force: true });
  if (run.status !== 0 || /\[(warning|error)\]/.test(run.stderr)) {
    problems.push(`the desktop run of ${frames} frames ended with ${run.status}: ${run.stderr.slice(-400)}`);
  }
  return millis;
}

if (!existsSync(desktop)) {
  console.log(`void: no desktop program at ${desktop} (tools/build.sh plain)`);
  process.exit(1);
}
desktopRun(1); // untimed: the files into the system's cache
const launches = [];
const desktopFrames = [];
// One desktop pair of runs beside each page load, so a busy moment of the machine falls on both.
function desktopRound() {
  const one = desktopRun(1);
  const many = desktopRun(FRAMES + 1);
  launches.push(one);
  desktopFrames.push((many - one) / FRAMES);
}

// --- the page ----------------------------------------------------------------------------------
const server = await serve();
const browser = await launch();
const loads = [];
const webFrames = [];
try {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 320, height: 480 });
  // 640 × 960 pixels, as the desktop's headless frame.
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Emulation.setDeviceMetricsOverride", { width: 320, height: 480, deviceScaleFactor: 2, mobile: true });
  // The first visit installs the offline copy; the saved settings say the story was seen.
  await page.goto(server.url);
  await page.waitForFunction(() => window.quillReady === true, null, { timeout: 60000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.goto(server.url + "manifest.webmanifest");
  await page.evaluate((text) => new Promise((resolve, reject) => {
    const request = indexedDB.open("/data");
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction("FILE_DATA", "readwrite");
      transaction.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode(text) },
        "/data/UserDefault.xml");
      transaction.oncomplete = () => { db.close(); resolve(); };
      transaction.onerror = () => reject(new Error("the settings could not be stored"));
    };
    request.onerror = () => reject(new Error("no saves' database"));
  }), PAST_THE_STORY);
  for (let i = 0; i <= RUNS; i++) {
    await page.goto(server.url);
    await page.waitForFunction(() => window.quillFirstFrameAt !== undefined, null, { timeout: 60000 });
    const first = await page.evaluate(() => window.quillFirstFrameAt);
    const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    await page.waitForTimeout(1500);
    const shown = await labels(page);
    const black = await page.evaluate(() => Module._quill_black_share());
    if (!controlled) problems.push("a load did not come from the service worker's copy");
    if (!shown.some((text) => text.includes("EXP/sec"))) problems.push(`a load showed no battlefield: ${JSON.stringify(shown)}`);
    if (!(black >= 0 && black < 0.01)) problems.push(`a load's frame is ${(black * 100).toFixed(1)} % black`);
    if (i > 0) loads.push(first); // the first load after the settings changed is untimed
    const millis = await page.evaluate((count) => Module._quill_measure_frames(count), FRAMES);
    if (!(millis > 0)) problems.push("the page could not draw the frames to measure");
    if (i > 0) webFrames.push(millis / FRAMES);
    if (i > 0) desktopRound();
  }
} finally {
  await browser.close();
  server.stop();
}

const load = median(loads);
const launchMs = median(launches);
const webFrame = median(webFrames);
const desktopFrame = median(desktopFrames);
say("web_load_first_frame_ms", load.toFixed(0));
say("desktop_launch_ms", launchMs.toFixed(0));
say("web_load_over_desktop_launch", (load / launchMs).toFixed(2));
say("web_frame_ms", webFrame.toFixed(2));
say("desktop_frame_ms", desktopFrame.toFixed(2));
say("web_frame_over_desktop_frame", (webFrame / desktopFrame).toFixed(2));
say("web_load_target_ms", 2000);
say("web_frame_ratio_target", 2);
if (problems.length > 0) {
  for (const problem of new Set(problems)) console.log(`void: ${problem}`);
  process.exit(1);
}
