// What the browser tests share: the web build served on loopback (serve.py), Debian's
// chromium started headless (never a downloaded browser) and driven over the DevTools
// protocol with puppeteer-core, and a page whose console is recorded.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const readline = require("readline");
const puppeteer = require("puppeteer-core");

const ROOT = path.resolve(__dirname, "../..");
const WEB_BUILD = path.resolve(process.env.MOX_WEB_BUILD || path.join(ROOT, "build-web"));
const CHROMIUM = process.env.MOX_CHROMIUM || "/usr/bin/chromium";

// Starts serve.py on a free port; resolves to { url, stop() }.
function serve(root, extra = []) {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(__dirname, "serve.py"), "--root", root, "--port", "0",
                                    "--lifetime", "600", ...extra], { stdio: ["ignore", "pipe", "inherit"] });
    const lines = readline.createInterface({ input: child.stdout });
    lines.once("line", (url) => resolve({ url, stop: () => child.kill() }));
    child.once("exit", (code) => reject(new Error("serve.py exited with " + code)));
  });
}

// The page server: the web build, the scenario scripts under /scenarios and the
// driver test scripts under /driver-scripts.
function servePage() {
  return serve(WEB_BUILD, ["--mount", "/scenarios=" + path.join(ROOT, "tests/scenarios"),
                           "--mount", "/web-scripts=" + path.join(__dirname, "scripts")]);
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mox-chromium-"));
  const args = ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--no-default-browser-check", "--user-data-dir=" + profile,
                "--window-size=960,640"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args,
                                           defaultViewport: { width: 960, height: 640 },
                                           userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A new page whose console messages and page errors are kept in page.consoleLog.
async function openPage(browser) {
  const page = await browser.newPage();
  page.consoleLog = [];
  page.on("console", (m) => page.consoleLog.push({ type: m.type(), text: m.text() }));
  page.on("pageerror", (e) => page.consoleLog.push({ type: "pageerror", text: String(e.stack || e) }));
  page.on("requestfailed", (r) => page.consoleLog.push({ type: "requestfailed", text: r.url() }));
  return page;
}

function consoleErrors(page) {
  return page.consoleLog.filter((m) => m.type === "error" || m.type === "pageerror");
}

// Trace events written so far (the page keeps every JSON line of the trace).
async function traceEvents(page) {
  const lines = await page.evaluate(() => (window.moxelund ? window.moxelund.trace.slice() : []));
  return lines.map((l) => JSON.parse(l));
}

async function waitForEvent(page, predicate, timeoutMs = 60000) {
  const start = Date.now();
  for (;;) {
    const events = await traceEvents(page);
    const hit = events.find(predicate);
    if (hit) return hit;
    if (Date.now() - start > timeoutMs) throw new Error("no matching trace event within " + timeoutMs + " ms");
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Runs a driver script through ?script= and resolves to { code, events }.
async function runDriver(browser, pageUrl, scriptPath, query = "") {
  const page = await openPage(browser);
  await page.goto(pageUrl + "index.html?script=" + encodeURIComponent(scriptPath) + "&trace=1" + query);
  await page.waitForFunction(() => window.moxelund && window.moxelund.driver && window.moxelund.driver.finished,
                             { timeout: 300000, polling: 200 });
  const code = await page.evaluate(() => window.moxelund.driver.code);
  const events = await traceEvents(page);
  return { page, code, events };
}

module.exports = { ROOT, WEB_BUILD, serve, servePage, launch, openPage, consoleErrors, traceEvents,
                   waitForEvent, runDriver };
