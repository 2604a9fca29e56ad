// The browser page's figures: the page's size (whole and gzipped), the first screen after the page
// load, the answer to a key (from the key event to the painted frame that shows it), all in headless
// Chromium, and the CPU that the browser's processes use while the text cursor blinks, beside a blank
// page and the least page that shows that blink, in headless Chromium (judged) and Firefox ESR (shown).
//   node bench/web_page.js SITE_DIR [--idle-only]      (tools/web.sh --bench)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve, launch, openPage, cpuShare } = require('../tests/web/page_driver.js');

const site = path.resolve(process.argv[2]);
const idleOnly = process.argv.includes('--idle-only');
const LIMITS = { bytes: 2 * 1024 * 1024, firstScreenMs: 1000, keyAnswerMs: 1000 / 60, idleShare: 0.01 };
const LOADS = 5;
const KEYS_PER_SCREEN = 40;
const IDLE_SECONDS = 30;
const REC = '<Enter><Alt+I>Age<Enter>Age<Enter><Down><Down><Enter><Alt+N>';
// A key script that leads to a screen, and the keys typed there.
const SCREENS = [
  [REC + '<Down><Enter><Backspace><Backspace><Backspace>50<Enter><Alt+N><Alt+N><Alt+N>', ['ArrowRight', 'ArrowLeft']],
  [REC, ['ArrowDown', 'ArrowUp']],
];
// The declare-name field of a new element: its text cursor blinks, 80 ms shown and 80 ms hidden.
const BLINKING = '<Enter><Alt+I><snap there>';
// The design summary, which waits for a key without blinking.
const SUMMARY = SCREENS[0][0] + '<snap there>';

function figure(name, value, limit, unit) {
  const digits = unit === 'bytes' ? 0 : unit === '%' ? 2 : 1;
  console.log(`${name}: ${value.toFixed(digits)} ${unit} (limit ${limit.toFixed(digits)}; ratio ${(value / limit).toFixed(3)})`);
}

// The shares of a core that a fresh browser of kind uses over IDLE_SECONDS (all its processes, and
// those that run pages) with url open, once it has settled; ready tells when the page is there.
async function idle(kind, url, ready) {
  const browser = await launch(kind);
  try {
    const page = await browser.newPage();
    await page.goto(url);
    if (ready) await page.waitForFunction(ready, { timeout: 30000 });
    // Firefox goes on with start-up chores for some seconds after its first page.
    await new Promise((r) => setTimeout(r, kind === 'firefox' ? 10000 : 3000));
    return await cpuShare(browser, IDLE_SECONDS);
  } finally {
    await browser.close();
  }
}

const pct = (share) => `${(100 * share).toFixed(2)} %`;

async function speed(url) {
  const browser = await launch();
  try {
    // The first screen: from the start of the navigation to the first painted frame of the program.
    let firstScreen = 0;
    for (let i = 0; i < LOADS; i++) {
      const { page } = await openPage(browser, url);
      await page.waitForFunction(() => Module.torvane.firstPaintAt > 0);
      firstScreen = Math.max(firstScreen, await page.evaluate(() => Module.torvane.firstPaintAt));
      await page.close();
    }
    // Arrows on two screens that wait for a key without blinking (the design summary and the data
    // structure design), typed 150 ms apart: each answer is the first frame painted after the key event.
    const answers = [];
    for (const [script, keys] of SCREENS) {
      const { page } = await openPage(browser, `${url}?keys=${encodeURIComponent(script + '<snap there>')}`);
      await page.waitForFunction(() => Module.torvane.snaps.there, { timeout: 30000 });
      // The screen may still be sliding in when the program first looks for a key.
      await new Promise((r) => setTimeout(r, 1000));
      for (let i = 0; i < KEYS_PER_SCREEN; i++) {
        await page.keyboard.press(keys[i % keys.length]);
        answers.push(await page.evaluate(() => new Promise((resolve) => {
          const key = Module.torvane.keyTimes[Module.torvane.keyTimes.length - 1];
          const poll = () => {
            const after = Module.torvane.paints.find((t) => t >= key);
            if (after !== undefined) resolve(after - key);
            else requestAnimationFrame(poll);
          };
          poll();
        })));
        await new Promise((r) => setTimeout(r, 150));
      }
      await page.close();
    }
    figure(`first screen, slowest of ${LOADS} loads`, firstScreen, LIMITS.firstScreenMs, 'ms');
    const sorted = answers.slice().sort((a, b) => a - b);
    figure(`key answer, slowest of ${answers.length} keys (median ${sorted[sorted.length >> 1].toFixed(1)} ms)`,
      sorted[sorted.length - 1], LIMITS.keyAnswerMs, 'ms');
  } finally {
    await browser.close();
  }
}

async function main() {
  const files = fs.readdirSync(site).filter((f) => fs.statSync(path.join(site, f)).isFile());
  const bytes = files.reduce((n, f) => n + fs.statSync(path.join(site, f)).size, 0);
  const gzipped = files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(site, f))).length, 0);
  const server = await serve(site);
  const floor = await serve(path.join(__dirname, 'web_blink'), { prefix: '/' });
  try {
    if (!idleOnly) {
      figure(`page size, ${files.length} files (${gzipped} bytes gzipped)`, bytes, LIMITS.bytes, 'bytes');
      await speed(server.url);
    }
    // Side by side: a blank page, the least page that shows the cursor's blink (bench/web_blink/: an
    // 8 x 16 block of a canvas changed every 80 ms), and the program's page with its cursor blinking.
    for (const kind of ['chromium', 'firefox']) {
      const blank = await idle(kind, 'about:blank');
      const least = await idle(kind, floor.url);
      const used = await idle(kind, `${server.url}?keys=${encodeURIComponent(BLINKING)}`,
        () => window.Module && Module.torvane && Module.torvane.snaps.there);
      const still = await idle(kind, `${server.url}?keys=${encodeURIComponent(SUMMARY)}`,
        () => window.Module && Module.torvane && Module.torvane.snaps.there);
      const name = `${kind}, CPU over ${IDLE_SECONDS} s while the cursor blinks, all its processes (the page's own: ` +
        `${pct(used.content)}; a blank page ${pct(blank.all)}; the least page that shows the blink ${pct(least.all)}; ` +
        `the summary, which waits without blinking, ${pct(still.all)})`;
      if (kind === 'chromium') figure(name, 100 * used.all, 100 * LIMITS.idleShare, '%');
      else console.log(`${name}: ${pct(used.all)} (shown, not judged)`);
    }
  } finally {
    await server.close();
    await floor.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
