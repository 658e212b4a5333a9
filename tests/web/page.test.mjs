// The game's page in a real browser (Debian's Chromium, headless, at a phone's size and touch):
// it loads cleanly and tells the story, real touch events play it to the battlefield, the saved
// game lives in the browser's storage across reloads and hiding, a damaged one is set aside, the
// whole screen fits the phone, the page plays offline, and the script mode runs in the page.
import assert from "node:assert/strict";
import { writeFileSync, mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  labels, launch, open, pagePoint, playThroughStory, root, savesWritten, serve, setHidden,
  shownExp, storedFiles, tap, watchErrors,
} from "./browser.mjs";

const SAVE = "/data/user-data.dat.bin";
let server;
before(async () => { server = await serve(); });
after(() => server?.stop());

describe("a first visit", () => {
  let browser;
  let page;
  let errors;
  before(async () => {
    browser = await launch();
    page = await browser.context.newPage();
    errors = watchErrors(page);
    await open(page, server.url);
  });
  after(async () => { await browser?.close(); });

  test("loads with no console error and tells the story's first line", async () => {
    const line = "これは とある せかいの\nものがたり。";
    // Typed out a letter at a time.
    await page.waitForFunction((text) => Module.quillLabels().some((label) => label.includes(text)), line,
      { timeout: 10000 }).catch(() => {});
    assert.ok((await labels(page)).some((text) => text.includes(line)),
      `the story's first line is not shown: ${JSON.stringify(await labels(page))}`);
    assert.deepEqual(errors, []);
  });

  test("fits a phone's screen whole at its pixel ratio", async () => {
    const fit = await page.evaluate(() => {
      const rect = Module.canvas.getBoundingClientRect();
      return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom, cssWide: rect.width,
               wide: Module.canvas.width, high: Module.canvas.height, viewWide: innerWidth, viewHigh: innerHeight,
               ratio: devicePixelRatio };
    });
    assert.equal(fit.ratio, 3);
    assert.ok(fit.left >= 0 && fit.top >= 0 && fit.right <= fit.viewWide + 0.5 && fit.bottom <= fit.viewHigh + 0.5,
      `the canvas leaves the viewport: ${JSON.stringify(fit)}`);
    // The whole width of the phone, the game's 2 : 3 shape, one canvas pixel per device pixel.
    assert.ok(fit.right - fit.left >= fit.viewWide - 3, `the canvas does not use the screen's width: ${JSON.stringify(fit)}`);
    assert.equal(fit.wide * 3, fit.high * 2);
    assert.ok(Math.abs(fit.wide - fit.cssWide * fit.ratio) <= fit.ratio, `not sharp: ${JSON.stringify(fit)}`);
    const shot = path.join(root, "build/web/phone.png");
    mkdirSync(path.dirname(shot), { recursive: true });
    writeFileSync(shot, await page.screenshot());
  });

  test("taps go through the story to the battlefield, whose EXP rises", async () => {
    assert.ok(await playThroughStory(page), `never reached the battlefield: ${JSON.stringify(await labels(page))}`);
    const first = await shownExp(page);
    assert.notEqual(first, null, `no EXP shown: ${JSON.stringify(await labels(page))}`);
    // The monsters on the road, tapped for a while.
    const end = Date.now() + 30000;
    let exp = first;
    while (exp <= first && Date.now() < end) {
      for (const [x, y] of [[120, 200], [160, 220], [200, 200], [140, 170], [180, 170]]) await tap(page, x, y);
      await page.waitForTimeout(300);
      exp = await shownExp(page);
    }
    assert.ok(exp > first, `EXP stayed at ${first}`);
    // At CSS pixels: the README's picture of the game at a phone's size.
    writeFileSync(path.join(root, "build/web/phone-field.png"), await page.screenshot({ scale: "css" }));
    assert.deepEqual(errors, []);
  });

  test("a hidden page saves the game into the browser's storage", async () => {
    await savesWritten(page);
    const before = (await storedFiles(page))[SAVE];
    await page.waitForTimeout(1100);
    await setHidden(page, true);
    await savesWritten(page);
    const stored = (await storedFiles(page))[SAVE];
    assert.ok(stored && stored.size > 0, "no saved game in the browser's storage");
    assert.ok(!before || stored.timestamp > before.timestamp, "the save was not written again when hidden");
    await setHidden(page, false);
  });

  test("a reload skips the story and keeps the EXP", async () => {
    await setHidden(page, true);
    await savesWritten(page);
    await setHidden(page, false);
    const kept = await shownExp(page);
    await page.reload();
    await page.waitForFunction(() => window.quillReady === true, null, { timeout: 60000 });
    await page.waitForTimeout(1500);
    const shown = await labels(page);
    assert.ok(shown.some((text) => text.includes("EXP/sec")), `not the battlefield: ${JSON.stringify(shown)}`);
    assert.ok(!shown.some((text) => text.includes("ものがたり")), "the story was told again");
    assert.ok((await shownExp(page)) >= kept, `EXP went from ${kept} to ${await shownExp(page)}`);
    assert.deepEqual(errors, []);
  });

  test("a damaged save in storage is set aside and a new game starts", async () => {
    await setHidden(page, true);
    await savesWritten(page);
    // Away from the game (its page is closed), the stored save is overwritten with noise, from a
    // page of the same site that is not the game.
    await page.close();
    const tool = await browser.context.newPage();
    await tool.goto(server.url + "manifest.webmanifest");
    // The saved game and its previous copy (.bak), both.
    const damaged = await tool.evaluate((prefix) => new Promise((resolve, reject) => {
      const request = indexedDB.open("/data");
      request.onsuccess = () => {
        const db = request.result;
        const transaction = db.transaction("FILE_DATA", "readwrite");
        const store = transaction.objectStore("FILE_DATA");
        const names = [];
        store.openCursor().onsuccess = (event) => {
          const at = event.target.result;
          if (!at) return;
          if (String(at.key).startsWith(prefix) && at.value.contents) {
            const noise = new Uint8Array(at.value.contents.length);
            for (let i = 0; i < noise.length; i++) noise[i] = (i * 131 + 7) & 0xff;
            at.update({ ...at.value, contents: noise });
            names.push(String(at.key));
          }
          at.continue();
        };
        transaction.oncomplete = () => { db.close(); resolve(names); };
        transaction.onerror = () => reject(new Error("the saves could not be damaged"));
      };
      request.onerror = () => reject(new Error("no saves' database"));
    }), SAVE);
    assert.ok(damaged.includes(SAVE), `no save to damage: ${damaged}`);
    await tool.close();
    page = await browser.context.newPage();
    errors = watchErrors(page);
    await open(page, server.url);
    await page.waitForTimeout(1500);
    const shown = (await labels(page)).join("\n");
    assert.match(shown, /セーブデータが　こわれていたので/);
    assert.match(shown, /user-data\.dat\.bin\.unreadable-\d+/);
    await savesWritten(page);
    // The file the notice names is kept in the browser's storage beside the new game.
    const named = /user-data\.dat\.bin\.unreadable-\d+/.exec(shown)[0];
    const stored = await storedFiles(page);
    assert.ok(stored[`/data/${named}`], `${named} is not kept: ${Object.keys(stored)}`);
    assert.ok(stored[SAVE] === undefined || stored[SAVE].size !== stored[`/data/${named}`].size ||
      stored[SAVE].timestamp !== stored[`/data/${named}`].timestamp, "the damaged file is still the save");
    // What the game logs of the damage is all the page says as errors.
    assert.ok(errors.every((text) => /user-data\.dat\.bin/.test(text)), errors.join("\n"));
  });

  test("the service worker serves the page offline", async () => {
    await page.goto(server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    await browser.context.setOffline(true);
    try {
      await open(page, server.url);
      await page.waitForTimeout(1500);
      assert.ok((await labels(page)).length > 0, "nothing shown offline");
    } finally {
      await browser.context.setOffline(false);
    }
  });
});

describe("several fingers", () => {
  test("two fingers down and up together leave none held: the next tap goes on with the story", async () => {
    const browser = await launch();
    try {
      const page = await browser.context.newPage();
      const errors = watchErrors(page);
      await open(page, server.url);
      const line = "これは とある せかいの\nものがたり。";
      await page.waitForFunction((text) => Module.quillLabels().some((label) => label.includes(text)), line,
        { timeout: 10000 });
      const touch = await browser.context.newCDPSession(page);
      const [ax, ay] = await pagePoint(page, 100, 300);
      const [bx, by] = await pagePoint(page, 220, 200);
      await touch.send("Input.dispatchTouchEvent", { type: "touchStart",
        touchPoints: [{ x: ax, y: ay, id: 1 }, { x: bx, y: by, id: 2 }] });
      await touch.send("Input.dispatchTouchEvent", { type: "touchMove",
        touchPoints: [{ x: ax + 5, y: ay, id: 1 }, { x: bx, y: by + 5, id: 2 }] });
      await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      // Single taps from here on move the story past its first line.
      const end = Date.now() + 15000;
      while ((await labels(page)).some((text) => text.includes(line)) && Date.now() < end) {
        await tap(page, 160, 300);
        await page.waitForTimeout(400);
      }
      assert.ok(!(await labels(page)).some((text) => text.includes(line)), "the story stays on its first line");
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
});

describe("a browser that keeps nothing", () => {
  test("says the saved game cannot be kept, and the game goes on", async () => {
    const browser = await launch();
    try {
      const page = await browser.context.newPage();
      const errors = watchErrors(page);
      // The browser's storage refuses the page, as a private window or a full disk may.
      await page.addInitScript(() => {
        IDBFactory.prototype.open = () => { throw new DOMException("storage refused", "SecurityError"); };
      });
      await open(page, server.url);
      await page.waitForFunction(() => Module.quillLabels().length > 0, null, { timeout: 10000 });
      assert.equal(await page.isVisible("#storage-note"), true, "the page does not say so");
      await tap(page, 160, 300);
      await page.waitForTimeout(500);
      assert.ok((await labels(page)).length > 0, "the game stopped");
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
});

describe("the script mode in the page", () => {
  test("runs a script of scripts/ to its end (?script=NAME)", async () => {
    const browser = await launch();
    try {
      const page = await browser.context.newPage();
      const errors = watchErrors(page);
      await page.goto(`${server.url}?script=story.txt&draw-every=10`);
      await page.waitForFunction(() => window.quillScriptStatus !== undefined, null, { timeout: 120000 });
      assert.equal(await page.evaluate(() => window.quillScriptStatus), 0, errors.join("\n"));
      assert.deepEqual(errors, []);
      const failing = await browser.context.newPage();
      const failures = watchErrors(failing);
      await failing.goto(`${server.url}?script=missing-line.txt`);
      await failing.waitForFunction(() => window.quillScriptStatus !== undefined, null, { timeout: 120000 });
      assert.equal(await failing.evaluate(() => window.quillScriptStatus), 1);
      assert.ok(failures.some((text) => /missing-line\.txt:\d+: expect-text/.test(text)), failures.join("\n"));
    } finally {
      await browser.close();
    }
  });
});
