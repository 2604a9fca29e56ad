// What the browser tests and the page benchmark share: a static file server for the page (on a sub-path,
// as a school's web server would serve it, with the headers it is given), Debian's Chromium or Firefox
// ESR through puppeteer-core, a page opened until the program runs, and CPU time of a browser's processes.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const BROWSERS = {
  chromium: process.env.TORVANE_CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.TORVANE_FIREFOX || '/usr/bin/firefox-esr',
};
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
// The policy that the README gives for a server to send with the page.
const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'; " +
  "form-action 'none'; frame-ancestors 'none'";

// Serves the files of site under http://127.0.0.1:PORT/PREFIX/ (a folder's address gives its
// index.html); headers go with every answer. close() takes the server down.
async function serve(site, { prefix = '/school/torvane/', headers = {} } = {}) {
  const server = http.createServer((req, res) => {
    const where = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = where.startsWith(prefix) ? where.slice(prefix.length) : null;
    if (file === '') file = 'index.html';
    const full = file === null ? null : path.join(site, file);
    if (!full || !full.startsWith(site + path.sep) || !fs.existsSync(full) || !fs.statSync(full).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, Object.assign({ 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream',
      'Cache-Control': 'no-cache' }, headers));
    res.end(fs.readFileSync(full));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}${prefix}`;
  return {
    url: `${base}index.html`,
    base,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// Debian's Chromium (headless, in its sandbox; as root, which the sandbox refuses, without it) or Firefox
// ESR (headless, through WebDriver BiDi). downloads: the folder the browser saves downloads into.
// profile: a folder that keeps the browser's profile from one launch to the next.
function launch(kind = 'chromium', { downloads, profile } = {}) {
  const options = { browser: kind === 'chromium' ? 'chrome' : 'firefox', executablePath: BROWSERS[kind], headless: true };
  if (downloads) options.downloadBehavior = { policy: 'allow', downloadPath: downloads };
  if (kind === 'chromium') {
    options.args = ['--disable-gpu', '--disable-dev-shm-usage'];
    if (process.getuid?.() === 0) options.args.unshift('--no-sandbox');
    if (profile) options.userDataDir = profile;
  } else {
    // Firefox's own start-up chores (updates, telemetry, the default-browser check) stay off, so that
    // the page is the only work.
    options.extraPrefsFirefox = { 'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false,
      'toolkit.telemetry.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false };
    if (profile) options.userDataDir = profile;
  }
  return puppeteer.launch(options);
}

// Opens url in a new page and, unless started is false, waits until the program runs; script errors
// and policy violations are collected in errors.
async function openPage(browser, url, { started = true, viewport } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (e) => console.error(`policy: ${e.violatedDirective} ${e.blockedURI}`));
  });
  if (viewport) await page.setViewport(viewport);
  // The page in front, as a user's is: keys and focus are then its own.
  await page.bringToFront();
  await page.goto(url);
  if (started) await waitStarted(page);
  return { page, errors };
}

function waitStarted(page, timeout = 15000) {
  return page.waitForFunction(() => window.Module && Module.torvane && Module.torvane.ready, { timeout });
}

// CPU time (seconds) that the process pid and all its descendants have used so far, by process:
// { pid: { cpu, content } }, content when it is a process that runs pages (a renderer of Chromium's, a
// content process of Firefox's).
function treeCpu(pid) {
  const tick = 100;  // USER_HZ: Linux reports /proc times in hundredths of a second
  const parents = {};
  const found = {};
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat, cmd;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      cmd = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
    } catch (e) {
      continue;  // ended meanwhile
    }
    // The name (field 2) may hold spaces: the fields after it are counted from its closing bracket.
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents[entry] = f[1];
    found[entry] = { cpu: (Number(f[11]) + Number(f[12])) / tick, content: /--type=renderer|-contentproc.*\btab$/.test(cmd.replace(/\0/g, ' ').trim()) };
  }
  const inTree = (p) => {
    for (let q = p; q && q !== '0'; q = parents[q]) if (q === String(pid)) return true;
    return false;
  };
  const out = {};
  for (const p of Object.keys(found)) if (inTree(p)) out[p] = found[p];
  return out;
}

// The share of one core that browser's processes use over seconds of wall time: all of them, and
// those that run pages.
async function cpuShare(browser, seconds) {
  const pid = browser.process().pid;
  const before = treeCpu(pid);
  const t0 = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = treeCpu(pid);
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  let all = 0, content = 0;
  for (const p of Object.keys(after)) {
    const used = after[p].cpu - (before[p] ? before[p].cpu : 0);
    all += used;
    if (after[p].content) content += used;
  }
  return { all: all / wall, content: content / wall };
}

module.exports = { serve, launch, openPage, waitStarted, cpuShare, POLICY };
