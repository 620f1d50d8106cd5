#!/usr/bin/env node
// Figures of the web build (make bench): the download sizes, page load to the first game
// frame on loopback, the main menu's frame time in headless chromium, and the driver's
// time per frame in the page next to the desktop driver's for the same script.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const b = require("./browser.js");

const DRIVER = process.env.MOX_DRIVER || path.join(b.ROOT, "build/moxelund");
const SCRIPT = path.join(__dirname, "scripts/bench_menu.txt");
const LOADS = 5;
const MENU_FRAMES = 150;

const median = (xs) => {
  const s = xs.slice().sort((a, c) => a - c);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kib = (file) => (fs.statSync(path.join(b.WEB_BUILD, file)).size / 1024).toFixed(0) + " KiB";
const ms = (x) => x.toFixed(2) + " ms";

function framesOf(events) {
  const exit = events.find((e) => e.ev === "exit");
  return Math.round((exit ? exit.t : 0) * 30);
}

async function main() {
  const server = await b.servePage();
  const browser = await b.launch();
  try {
    console.log("web build (" + b.WEB_BUILD + "):");
    console.log("  moxelund.wasm " + kib("moxelund.wasm") + ", moxelund.data " + kib("moxelund.data") +
                ", moxelund.js " + kib("moxelund.js"));

    // Page load to the first game frame; the first load fills the browser's cache.
    const loads = [];
    let menuFrames = [];
    for (let i = 0; i < LOADS; i++) {
      const page = await b.openPage(browser);
      await page.goto(server.url + "index.html?trace=1&seed=7");
      await page.waitForFunction(() => window.moxelund && window.moxelund.firstFrameAt !== null,
                                 { timeout: 60000, polling: 10 });
      loads.push(await page.evaluate(() => window.moxelund.firstFrameAt));
      if (i === LOADS - 1) {
        // The main menu's frames once it is on the screen: logic, WebGL drawing, present.
        await b.waitForEvent(page, (e) => e.ev === "ready" && e.name === "MainMenu", 30000);
        const start = await page.evaluate(() => window.moxelund.frames.length);
        await page.waitForFunction((n) => window.moxelund.frames.length >= n, { timeout: 60000, polling: 50 },
                                   start + MENU_FRAMES);
        menuFrames = await page.evaluate((s, n) => window.moxelund.frames.slice(s, s + n), start, MENU_FRAMES);
      }
      await page.close();
    }
    console.log("  page load to first frame: first " + ms(loads[0]) + ", median of the next " + (LOADS - 1) +
                " " + ms(median(loads.slice(1))));
    console.log("  main menu, played in headless chromium (swiftshader): median frame " + ms(median(menuFrames)) +
                " over " + menuFrames.length + " frames");

    // The same script through the driver: in the page, and on the desktop.
    const web = await b.runDriver(browser, server.url, "web-scripts/bench_menu.txt", "&seed=7");
    const webMs = await web.page.evaluate(() => window.moxelund.driver.ms);
    await web.page.close();
    const frames = framesOf(web.events);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mox-bench-"));
    const t0 = process.hrtime.bigint();
    execFileSync(DRIVER, ["--headless", "--seed", "7", "--script", SCRIPT, "--writable", path.join(dir, "data")],
                 { cwd: dir, stdio: "ignore" });
    const desktopMs = Number(process.hrtime.bigint() - t0) / 1e6;
    console.log("  driver, splash and main menu (" + frames + " frames, no drawing): page " + ms(webMs / frames) +
                " a frame, desktop " + ms(desktopMs / frames) + " a frame (whole process)");
  } finally {
    await browser.close();
    server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
