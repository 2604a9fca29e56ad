// Browser tests of the page in headless Chromium and Firefox ESR (through WebDriver BiDi), served from a
// sub-path with the Content-Security-Policy that the README gives, against the headless runner's output
// for the same keys. A case marked for one browser runs in that one only.
//   node browser_test.js SITE_DIR HEADLESS_RUNNER WORK_DIR DATA_DIR [chromium] [firefox]
// (The browsers may also be named in TORVANE_BROWSERS, "chromium firefox"; TORVANE_CASES=REGEX: only the
// cases whose names it matches.)
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, waitStarted, POLICY } = require('./page_driver.js');
const { headless } = require('./support.js');

const [site, runner, work, data] = process.argv.slice(2, 6).map((p) => path.resolve(p));
const named = process.argv.slice(6).concat((process.env.TORVANE_BROWSERS || '').split(/[\s,]+/).filter(Boolean));
const kinds = named.length ? named : ['chromium', 'firefox'];
const GROUPS = ['run_cases.js', 'work_cases.js', 'keep_cases.js', 'words_cases.js', 'files_cases.js', 'page_cases.js',
  'offline_cases.js'];
const HEADERS = { 'Content-Security-Policy': POLICY };
// TORVANE_CASES=REGEX runs the cases whose names it matches, for a developer at work on one.
const only = process.env.TORVANE_CASES ? new RegExp(process.env.TORVANE_CASES) : null;

// The page keeps work in the origin's storage: each case starts with none.
async function forgetWork(browser, url) {
  const page = await browser.newPage();
  try {
    await page.goto(new URL('icon-32.png', url).href);
    await page.evaluate(() => new Promise((resolve) => {
      localStorage.clear();
      const req = indexedDB.deleteDatabase('torvane');
      req.onsuccess = req.onerror = req.onblocked = () => resolve();
    }));
  } finally {
    await page.close();
  }
}

let failures = 0;
let checks = 0;

async function main() {
  fs.rmSync(work, { recursive: true, force: true });
  const refs = {};
  for (const kind of kinds) {
    const here = path.join(work, kind);
    const downloads = path.join(here, 'downloads');
    fs.mkdirSync(downloads, { recursive: true });
    const server = await serve(site, { headers: HEADERS });
    const browser = await launch(kind, { downloads });
    // A page with no policy of its own, where the tests decode PNG files.
    const decoder = await browser.newPage();
    const t = {
      kind, browser, decoder, site, data, runner, downloads, work: here, url: server.url, headers: HEADERS,
      policy: POLICY, source: path.resolve(__dirname, '..', '..'),
      started: (page) => waitStarted(page),
      // The headless runner's folder for steps (run once for all browsers).
      ref: (name, steps, design, extra) => {
        if (!refs[name]) refs[name] = headless({ work, data, runner }, name, steps, design, extra);
        return refs[name];
      },
      check: (ok, name, detail) => {
        checks++;
        if (ok) {
          console.log(`ok   [${kind}] ${name}`);
        } else {
          failures++;
          console.log(`FAIL [${kind}] ${name}${detail ? ': ' + detail : ''}`);
        }
      },
    };
    try {
      for (const group of GROUPS) {
        for (const c of require(`./${group}`)) {
          if ((c.only && c.only !== kind) || (only && !only.test(c.name))) continue;
          try {
            await c.run(t);
          } catch (e) {
            t.check(false, c.name, String(e && e.stack || e).split('\n').slice(0, 3).join(' '));
          }
          for (const p of await browser.pages()) if (p !== decoder && !p.isClosed()) await p.close().catch(() => {});
          await forgetWork(browser, server.url);
        }
      }
    } finally {
      await browser.close();
      await server.close();
    }
  }
  console.log(failures ? `${failures} of ${checks} browser checks failed` : `all ${checks} browser checks passed`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
