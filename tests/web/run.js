#!/usr/bin/env node
// The browser tests of the web build: Debian's chromium, headless, against the page on
// loopback. Each check prints PASS or FAIL with its reason; the exit status is the number
// of failed checks. `node run.js NAME...` runs only the named checks.
//
// Needs `make web` (build-web/) and the native driver (build/moxelund) for the
// comparisons. MOX_WEB_BUILD and MOX_DRIVER override their places.
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const b = require("./browser.js");

const DRIVER = process.env.MOX_DRIVER || path.join(b.ROOT, "build/moxelund");
const SEED = "7";
const DESIGN_H = 640;  // the page's viewport is the design size: 960 x 640 CSS pixels, DPR 1

const readyOf = (name) => (e) => e.ev === "ready" && e.name === name;

// The desktop driver's run of a script: its events, and the folder it ran in.
function desktopRun(script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mox-desktop-"));
  const out = execFileSync(DRIVER, ["--headless", "--strict", "--seed", SEED, "--script", script,
                                    "--trace", "-", "--writable", path.join(dir, "data")],
                           { cwd: dir, encoding: "utf8", maxBuffer: 1 << 28, stdio: ["ignore", "pipe", "ignore"] });
  return { dir, events: out.split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l)) };
}

// Fields that differ by platform and nothing else: where the writable folder lies. The
// two runs use different folders, so paths under them are compared from the folder on.
function normalise(event, writableDir) {
  const e = Object.assign({}, event);
  for (const key of Object.keys(e)) {
    if (typeof e[key] === "string") e[key] = e[key].split(writableDir).join("<writable>");
  }
  return e;
}

// Kinds, times, names and values equal; positions within 0.01 design points.
function compareTraces(desktop, web) {
  const n = Math.min(desktop.length, web.length);
  for (let i = 0; i < n; i++) {
    const d = desktop[i], w = web[i];
    const keys = new Set([...Object.keys(d), ...Object.keys(w)]);
    for (const k of keys) {
      const same = (k === "x" || k === "y") && typeof d[k] === "number" && typeof w[k] === "number"
        ? Math.abs(d[k] - w[k]) <= 0.01
        : JSON.stringify(d[k]) === JSON.stringify(w[k]);
      if (!same) {
        throw new Error("event " + i + " differs in '" + k + "':\n  desktop " + JSON.stringify(d) +
                        "\n  web     " + JSON.stringify(w));
      }
    }
  }
  assert.strictEqual(web.length, desktop.length, "the web trace has " + web.length + " events, the desktop's " +
                     desktop.length);
}

async function sameTraceAsDesktop(browser, server, relative, mustReach) {
  const desktop = desktopRun(path.join(b.ROOT, relative));
  const url = relative.replace(/^tests\/scenarios\//, "scenarios/").replace(/^tests\/web\/scripts\//, "web-scripts/");
  const web = await b.runDriver(browser, server.url, url, "&seed=" + SEED + "&strict=1");
  await web.page.close();
  assert.strictEqual(web.code, 0, "the page's driver exited " + web.code);
  compareTraces(desktop.events.map((e) => normalise(e, path.join(desktop.dir, "data"))),
                web.events.map((e) => normalise(e, "/run/data")));
  if (mustReach) assert.ok(web.events.some(readyOf(mustReach)), "the run never reached " + mustReach);
  return web.events.length + " events equal";
}

function designToPage(x, y) {
  return { x, y: DESIGN_H - y };
}

// The positions the desktop driver probes on the menu and the selection screen.
let probes = null;
function menuProbes() {
  if (!probes) {
    const run = desktopRun(path.join(__dirname, "scripts/menu.txt"));
    probes = { dir: run.dir };
    for (const e of run.events) if (e.ev === "node") probes[e.path] = designToPage(e.x, e.y);
  }
  return probes;
}

async function openGame(browser, server, query = "") {
  const page = await b.openPage(browser);
  await page.goto(server.url + "index.html?trace=1&seed=" + SEED + query);
  return page;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const checks = {
  // The page loads with its loading bar, reaches the main menu, and logs no error.
  async load(browser, server) {
    const page = await openGame(browser, server);
    await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    const loading = await page.evaluate(() => window.moxelund.loading.slice());
    assert.ok(loading.length > 0, "the loading bar never showed progress");
    assert.strictEqual(loading[loading.length - 1], 1, "the loading bar did not reach its end");
    const hidden = await page.evaluate(() => document.getElementById("screen").hidden);
    assert.ok(hidden, "the loading screen still covers the game");
    const errors = b.consoleErrors(page);
    assert.deepStrictEqual(errors, [], "console errors: " + JSON.stringify(errors));
    await page.close();
    return "main menu, " + loading.length + " loading steps, no console error";
  },

  // A browser without WebAssembly or without WebGL gets a clear message, no game.
  async missingFeatures(browser, server) {
    const cases = {
      WebAssembly: () => { delete window.WebAssembly; },
      WebGL: () => { HTMLCanvasElement.prototype.getContext = () => null; },
    };
    for (const [feature, removal] of Object.entries(cases)) {
      const page = await b.openPage(browser);
      await page.evaluateOnNewDocument(removal);
      await page.goto(server.url + "index.html");
      const text = await page.$eval("#message", (m) => m.textContent);
      assert.ok(text.includes(feature), feature + ": " + text);
      assert.deepStrictEqual(b.consoleErrors(page), []);
      await page.close();
    }
    return "both messages shown";
  },

  // Real touch events from the DevTools protocol: play, then level 1's button.
  async touch(browser, server) {
    const p = menuProbes();
    const page = await openGame(browser, server);
    const menu = await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    // The desktop script taps 15 s after the menu is ready, once its opening has played.
    await page.waitForFunction((t) => window.moxelund.trace.length &&
                                      JSON.parse(window.moxelund.trace[window.moxelund.trace.length - 1]).t >= t,
                               { timeout: 30000, polling: 100 }, menu.t + 15.2);
    await page.touchscreen.tap(p.playBtn.x, p.playBtn.y);
    await b.waitForEvent(page, readyOf("GamePlaySceneSelection"), 10000);
    await sleep(2600);  // the selection screen takes touches 2.5 s after it is ready
    await page.touchscreen.tap(p.Button_0.x, p.Button_0.y);
    await b.waitForEvent(page, readyOf("GamePlaySceneSecond"), 10000);
    const touches = (await b.traceEvents(page)).filter((e) => e.ev === "touch");
    assert.ok(touches.length >= 4, "expected two taps in the trace");
    await page.close();
    return "level 1 reached by touch (" + touches.length + " touch events)";
  },

  // Sound plays after the first touch and pauses while the tab is hidden. (Headless
  // chromium lets sound start without a gesture, so the refusal before it is not seen here.)
  async sound(browser, server) {
    const page = await openGame(browser, server);
    await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    await page.touchscreen.tap(10, 10);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 5000 });
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { value: h, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", { timeout: 5000 });
    await setHidden(false);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 5000 });
    await page.close();
    return "running after a touch, suspended while hidden, running again";
  },

  // Escape and the browser's back gesture are the phone's back key.
  async back(browser, server) {
    const page = await openGame(browser, server);
    await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    await page.keyboard.press("Escape");
    await b.waitForEvent(page, (e) => e.ev === "key" && e.key === "back", 5000);
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => window.moxelund.trace.filter((l) => l.includes('"ev":"key"')).length >= 2,
                               { timeout: 5000, polling: 50 });
    assert.ok(page.url().includes("index.html"), "the back gesture left the page: " + page.url());
    await page.close();
    return "two back keys, still on the page";
  },

  // A second finger on the sound button while the first is down is no touch at all.
  async secondFinger(browser, server) {
    const page = await openGame(browser, server);
    const menu = await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    await b.waitForEvent(page, (e) => e.ev === "store" && e.key === "touchState" && e.value && e.t > menu.t, 30000);
    const cdp = await page.target().createCDPSession();
    const first = { x: 480, y: 320, id: 1 }, second = { x: 919, y: 611, id: 2 };
    const send = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
    const since = (await b.traceEvents(page)).length;
    await send("touchStart", [first]);
    await sleep(100);
    await send("touchStart", [first, second]);
    await sleep(100);
    await send("touchEnd", [first]);  // the second finger lifts
    await sleep(100);
    await send("touchEnd", []);
    await sleep(300);
    const events = (await b.traceEvents(page)).slice(since);
    const touches = events.filter((e) => e.ev === "touch").map((e) => e.phase + "@" + e.x + "," + e.y);
    assert.deepStrictEqual(touches, ["down@480,320", "up@480,320"]);
    assert.ok(!events.some((e) => e.ev === "store" && e.key === "soundState"), "the second finger pressed a button");
    await send("touchStart", [second]);
    await send("touchEnd", []);
    await b.waitForEvent(page, (e) => e.ev === "store" && e.key === "soundState" && e.value === false, 5000);
    await page.close();
    return "only the first finger was traced; alone, the same finger works the button";
  },

  // A resize (a phone turned round): the canvas follows, the game stretches to it and
  // touches land where they are drawn.
  async resize(browser, server) {
    const page = await openGame(browser, server);
    const menu = await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    await b.waitForEvent(page, (e) => e.ev === "store" && e.key === "touchState" && e.value && e.t > menu.t, 30000);
    await page.setViewport({ width: 1200, height: 600 });
    await page.waitForFunction(() => document.getElementById("canvas").width === 1200 &&
                                     document.getElementById("canvas").height === 600, { timeout: 5000 });
    await sleep(200);
    await page.touchscreen.tap(919 * 1200 / 960, 611 * 600 / 640);  // the sound button, stretched
    await b.waitForEvent(page, (e) => e.ev === "store" && e.key === "soundState" && e.value === false, 5000);
    await page.close();
    return "1200 x 600 canvas; the stretched sound button took the touch";
  },

  level1: (browser, server) => sameTraceAsDesktop(browser, server, "tests/scenarios/level1.txt"),
  freeplay: (browser, server) => sameTraceAsDesktop(browser, server, "tests/scenarios/makeup.txt"),
  // The whole story, its steps in included files, to the photo scene and home.
  story: (browser, server) =>
    sameTraceAsDesktop(browser, server, "tests/scenarios/story.txt", "GamePlaySceneSnapShot"),

  // The page driver's shot of the main menu against the desktop driver's, same moment.
  async screenshot(browser, server) {
    const p = menuProbes();
    const desktopPng = fs.readFileSync(path.join(p.dir, "menu.png")).toString("base64");
    const web = await b.runDriver(browser, server.url, "web-scripts/menu.txt", "&seed=" + SEED);
    assert.strictEqual(web.code, 0);
    const result = await web.page.evaluate(async (desktopBase64) => {
      const webPng = FS.readFile("/run/menu.png");
      async function pixels(bytes) {
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = c.getContext("2d");
        g.drawImage(bitmap, 0, 0);
        return g.getImageData(0, 0, bitmap.width, bitmap.height);
      }
      const a = await pixels(Uint8Array.from(atob(desktopBase64), (ch) => ch.charCodeAt(0)));
      const w = await pixels(webPng);
      if (a.width !== w.width || a.height !== w.height) return { size: [a.width, a.height, w.width, w.height] };
      let maxDiff = 0, over = 0;
      for (let i = 0; i < a.data.length; i += 4) {
        let d = 0;
        for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(a.data[i + k] - w.data[i + k]));
        maxDiff = Math.max(maxDiff, d);
        if (d > 8) over++;
      }
      return { maxDiff, over, count: a.data.length / 4 };
    }, desktopPng);
    await web.page.close();
    assert.ok(!result.size, "sizes differ: " + JSON.stringify(result.size));
    // Tolerance: no channel of any pixel more than 8 of 255 apart, for all but 0.1 % of them.
    assert.ok(result.over <= result.count / 1000, JSON.stringify(result));
    return "max channel difference " + result.maxDiff + ", " + result.over + " pixels over 8";
  },

  // Music off, reload: IndexedDB holds it; the launch values are written again at start.
  async settings(browser, server) {
    const page = await openGame(browser, server);
    const menu = await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    // The menu takes touches once its opening has played.
    await b.waitForEvent(page, (e) => e.ev === "store" && e.key === "touchState" && e.value && e.t > menu.t, 30000);
    await page.touchscreen.tap(919, 611);  // the sound button, bottom right
    await b.waitForEvent(page, (e) => e.ev === "store" && e.key === "soundState" && e.value === false, 5000);
    await page.waitForFunction(() => !Module.moxelundStorage.busy(), { timeout: 10000, polling: 50 });
    await sleep(100);
    await page.waitForFunction(() => !Module.moxelundStorage.busy(), { timeout: 10000, polling: 50 });
    await page.reload();
    await b.waitForEvent(page, readyOf("Policy"), 30000);
    const atStart = await page.evaluate(() => window.moxelund.storedAtStart);
    assert.ok(atStart, "no settings file in the browser's storage after the reload");
    assert.strictEqual(JSON.parse(atStart).soundState, false, "stored before the launch: " + atStart);
    const events = await b.traceEvents(page);
    assert.ok(events.some((e) => e.ev === "store" && e.key === "soundState" && e.value === true),
              "the launch values were not written again");
    await page.close();
    return "soundState false survived the reload; the launch wrote it true again";
  },

  // A content server on loopback (another origin) serves the promotion files and images.
  async content(browser, server) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mox-content-"));
    const content = await b.serve(dir, ["--cors"]);
    const base = content.url.replace(/\/$/, "");
    const png = fs.readFileSync(path.join(b.ROOT, "build/assets/misc/soundOn.png"));
    fs.mkdirSync(path.join(dir, "vostrel_extra/universal"), { recursive: true });
    fs.mkdirSync(path.join(dir, "img"));
    for (const name of ["thumb.png", "ad.png", "sheet.png"]) fs.writeFileSync(path.join(dir, "img", name), png);
    fs.writeFileSync(path.join(dir, "vostrel_extra/universal/start_universal_landscape.txt"),
                     "r0=on|r1=off|useCase=3|load=4|show=2|new=com.n.one|thumb=" + base + "/img/thumb.png" +
                     "|app=com.p.app|ad=" + base + "/img/ad.png\n");
    fs.writeFileSync(path.join(dir, "vostrel_extra/universal/back_exit.xml"),
                     "<ids>com.e.zero,com.e.one,com.e.two,com.e.three</ids><img>" + base + "/img/sheet.png</img>");
    try {
      const page = await openGame(browser, server, "&content=" + encodeURIComponent(base));
      await b.waitForEvent(page, readyOf("MainMenu"), 30000);
      await page.waitForFunction(() => window.moxelund.trace.filter((l) => l.includes('"ev":"download"')).length >= 3,
                                 { timeout: 20000, polling: 100 });
      const events = await b.traceEvents(page);
      const http = events.filter((e) => e.ev === "http");
      assert.ok(http.length >= 2 && http.every((e) => e.ok), "replies: " + JSON.stringify(http));
      const downloads = events.filter((e) => e.ev === "download");
      assert.ok(downloads.every((e) => e.ok), "downloads: " + JSON.stringify(downloads));
      const stored = await page.evaluate(() => ["adImage.png", "exitImage.png", "newImage.png"]
        .map((n) => { try { return FS.stat("/data/" + n).size; } catch (e) { return 0; } }));
      assert.ok(stored.every((size) => size === png.length), "stored images: " + stored);
      assert.deepStrictEqual(b.consoleErrors(page), []);
      await page.close();
      return http.length + " replies and " + downloads.length + " images from " + base;
    } finally {
      content.stop();
    }
  },

  // Bad answers from the content server: a rules file over the 64 KiB bound is a failed
  // reply with an error in the log, a missing image a failed download; the game plays on.
  async contentBad(browser, server) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mox-content-"));
    const content = await b.serve(dir, ["--cors"]);
    const base = content.url.replace(/\/$/, "");
    fs.mkdirSync(path.join(dir, "vostrel_extra/universal"), { recursive: true });
    fs.writeFileSync(path.join(dir, "vostrel_extra/universal/start_universal_landscape.txt"), "x".repeat(70 * 1024));
    fs.writeFileSync(path.join(dir, "vostrel_extra/universal/back_exit.xml"),
                     "<ids>com.e.zero,com.e.one,com.e.two,com.e.three</ids><img>" + base + "/img/none.png</img>");
    try {
      const page = await openGame(browser, server, "&content=" + encodeURIComponent(base));
      await b.waitForEvent(page, readyOf("MainMenu"), 30000);
      await b.waitForEvent(page, (e) => e.ev === "download", 20000);
      const events = await b.traceEvents(page);
      const rules = events.find((e) => e.ev === "http" && e.url.endsWith("start_universal_landscape.txt"));
      assert.ok(rules && !rules.ok, "the oversized rules file: " + JSON.stringify(rules));
      assert.ok(events.some((e) => e.ev === "error" && e.text.includes("larger than 65536 bytes")),
                "no error for the oversized reply");
      const image = events.find((e) => e.ev === "download");
      assert.ok(!image.ok, "the missing image: " + JSON.stringify(image));
      const exists = await page.evaluate(() => FS.analyzePath("/data/exitImage.png").exists);
      assert.ok(!exists, "a failed download left a file under the final name");
      const before = await page.evaluate(() => window.moxelund.frames.length);
      await sleep(500);
      assert.ok((await page.evaluate(() => window.moxelund.frames.length)) > before + 10, "the game stopped");
      await page.close();
      return "oversized reply refused with an error, missing image not stored, game running";
    } finally {
      content.stop();
    }
  },

  // A content server that answers nothing: the replies fail and the game plays on.
  async contentDown(browser, server) {
    const page = await openGame(browser, server, "&content=" + encodeURIComponent("http://127.0.0.1:9"));
    await b.waitForEvent(page, readyOf("MainMenu"), 30000);
    await b.waitForEvent(page, (e) => e.ev === "http" && !e.ok, 20000);
    const before = await page.evaluate(() => window.moxelund.frames.length);
    await sleep(1000);
    const after = await page.evaluate(() => window.moxelund.frames.length);
    assert.ok(after - before >= 20, "the game stopped running: " + (after - before) + " frames in 1 s");
    assert.deepStrictEqual(b.consoleErrors(page).filter((m) => m.type === "pageerror"), []);
    await page.close();
    return "failed replies traced; " + (after - before) + " frames in the next second";
  },
};

async function main() {
  const only = process.argv.slice(2);
  const names = Object.keys(checks).filter((n) => !only.length || only.includes(n));
  const server = await b.servePage();
  const browser = await b.launch();
  let failed = 0;
  try {
    for (const name of names) {
      const start = Date.now();
      try {
        const note = await checks[name](browser, server);
        console.log("PASS web." + name + " (" + ((Date.now() - start) / 1000).toFixed(1) + " s): " + note);
      } catch (e) {
        failed++;
        console.log("FAIL web." + name + ": " + (e && e.message ? e.message : e));
      }
    }
  } finally {
    await browser.close();
    server.stop();
  }
  process.exit(failed);
}

main().catch((e) => {
  console.error(e);
  process.exit(100);
});
