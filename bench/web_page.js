// The browser page's figures in headless Chromium: the page's size, the first screen after the page
// load, and the answer to a key (from the key event to the painted frame that shows it).
//   node bench/web_page.js SITE_DIR        (tools/web.sh --bench)
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, openPage } = require('../tests/web/page_driver.js');

const site = path.resolve(process.argv[2]);
const LIMITS = { bytes: 2 * 1024 * 1024, firstScreenMs: 1000, keyAnswerMs: 1000 / 60 };
const LOADS = 5;
const KEYS_PER_SCREEN = 40;
const REC = '<Enter><Alt+I>Age<Enter>Age<Enter><Down><Down><Enter><Alt+N>';
// A key script that leads to a screen, and the keys typed there.
const SCREENS = [
  [REC + '<Down><Enter><Backspace><Backspace><Backspace>50<Enter><Alt+N><Alt+N><Alt+N>', ['ArrowRight', 'ArrowLeft']],
  [REC, ['ArrowDown', 'ArrowUp']],
];

function figure(name, value, limit, unit) {
  console.log(`${name}: ${value.toFixed(unit === 'bytes' ? 0 : 1)} ${unit} (limit ${limit.toFixed(unit === 'bytes' ? 0 : 1)}; ` +
    `ratio ${(value / limit).toFixed(3)})`);
}

async function main() {
  const bytes = fs.readdirSync(site).reduce((n, f) => n + fs.statSync(path.join(site, f)).size, 0);
  const { server, url } = await serve(site);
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
    figure('page size', bytes, LIMITS.bytes, 'bytes');
    figure(`first screen, slowest of ${LOADS} loads`, firstScreen, LIMITS.firstScreenMs, 'ms');
    const sorted = answers.slice().sort((a, b) => a - b);
    figure(`key answer, slowest of ${answers.length} keys (median ${sorted[sorted.length >> 1].toFixed(1)} ms)`,
      sorted[sorted.length - 1], LIMITS.keyAnswerMs, 'ms');
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
