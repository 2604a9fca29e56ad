// What the browser tests and the page benchmark share: a static file server for the page, headless
// Chromium through puppeteer-core, and a page opened until the program runs.
'use strict';
const { spawn } = require('child_process');
const net = require('net');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.TORVANE_CHROMIUM || '/usr/bin/chromium';

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Serves site on a free port of 127.0.0.1 with Python's static file server, as a user would.
async function serve(site) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
    { stdio: 'ignore' });
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
      c.on('error', () => resolve(false));
    });
    if (up) return { server, url: `http://127.0.0.1:${port}/index.html` };
    await new Promise((r) => setTimeout(r, 50));
  }
  server.kill();
  throw new Error('the static file server did not start');
}

// Opens url and waits until the program runs; script errors are collected in errors.
async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.torvane && Module.torvane.ready, { timeout: 10000 });
  return { page, errors };
}

// Debian's Chromium, headless (root needs it without the sandbox).
function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
}

module.exports = { serve, launch, openPage };
