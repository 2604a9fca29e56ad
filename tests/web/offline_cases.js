// Offline and installed: the page loaded once works with the server down, in the same browser profile;
// new files on the server replace the kept ones; the browser finds the page installable as an app.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { serve, launch, openPage } = require('./page_driver.js');
const { TYPICAL, checkRun } = require('./support.js');

// Waits until the page's service worker controls it and has kept every file it names; its version.
async function kept(page) {
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller || !r.active) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    return (await (await caches.open(names[0])).keys()).length >= 10;
  }, { timeout: 20000, polling: 200 });
  return page.evaluate(async () => (await caches.keys())[0]);
}

// A copy of the site that a test may change.
function copySite(t, name) {
  const dir = path.join(t.work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(t.site, dir, { recursive: true });
  return dir;
}

module.exports = [
  {
    name: 'offline: loaded once, then with the server down',
    run: async (t) => {
      const profile = path.join(t.work, 'profile');
      fs.rmSync(profile, { recursive: true, force: true });
      const server = await serve(t.site, { headers: t.headers });
      let browser = await launch(t.kind, { profile, downloads: t.downloads });
      try {
        const { page } = await openPage(browser, server.url);
        const version = await kept(page);
        t.check(/^torvane-[0-9a-f]{16}$/.test(version), 'the first visit keeps the page\'s files', version);
        await browser.close();
        await server.close();
        browser = await launch(t.kind, { profile, downloads: t.downloads });
        const { page: again, errors } = await openPage(browser, `${server.url}?keys=${encodeURIComponent(TYPICAL.join(''))}`);
        await checkRun(Object.assign({}, t, { browser }), again, errors, 'with no server, in the same profile',
          t.ref('typical', TYPICAL), ['name.png']);
      } finally {
        await browser.close();
        await server.close();
      }
    },
  },
  {
    name: 'offline: new files replace the kept ones',
    run: async (t) => {
      const site = copySite(t, 'site-update');
      const server = await serve(site, { headers: t.headers });
      try {
        const { page } = await openPage(t.browser, server.url);
        const before = await kept(page);
        // A new page on the server: style.css changed, and sw.js written again as the build writes it.
        fs.appendFileSync(path.join(site, 'style.css'), '/* a newer page */\n');
        const files = /var FILES = \[([^\]]*)\]/.exec(fs.readFileSync(path.join(t.site, 'sw.js'), 'utf8'))[1]
          .replace(/'/g, '').split(', ').join(',');
        execFileSync('cmake', [`-DSITE=${site}`, `-DTEMPLATE=${path.join(t.source, 'web', 'sw.js')}`, `-DFILES=${files}`,
          '-P', path.join(t.source, 'web', 'site_version.cmake')]);
        await page.reload();
        await page.waitForFunction(async (old) => {
          const names = await caches.keys();
          return names.length === 1 && names[0] !== old;
        }, { timeout: 20000, polling: 200 }, before);
        await kept(page);
        await server.close();
        await page.reload();
        await t.started(page);
        const css = await page.evaluate(async () => (await fetch('style.css')).text());
        t.check(/a newer page/.test(css), 'after a load with new files on the server, the page kept is the new one',
          `kept ${before}, then ${await page.evaluate(async () => (await caches.keys()).join(' '))}`);
        await page.close();
      } finally {
        await server.close();
      }
    },
  },
  {
    name: 'installable as an app',
    only: 'chromium',  // Firefox does not install web apps
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      await kept(page);
      const cdp = await page.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      const parsed = JSON.parse(manifest.data || '{}');
      t.check(manifest.errors.length === 0 && parsed.name === 'Torvane for Pascal' &&
        parsed.icons.some((i) => i.sizes === '512x512'), 'the page has a web app manifest with the program\'s name and icon',
        JSON.stringify(manifest.errors));
      t.check(installabilityErrors.length === 0, 'the browser finds the page installable as an app',
        JSON.stringify(installabilityErrors));
      await page.close();
    },
  },
];
