// The page for everyone: what it says of itself, without JavaScript, without WebAssembly and on a
// phone; its Content-Security-Policy; the focus ring and the way out of the program's keys; the scale
// at common window sizes; the page opened from a file.
'use strict';
const fs = require('fs');
const path = require('path');
const { openPage, POLICY } = require('./page_driver.js');
const { TYPICAL, sleep, upload, typeSteps, checkRun } = require('./support.js');

const active = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e === document.getElementById('screen') ? 'screen' : document.getElementById('side').contains(e) ? 'side' : e.tagName;
});
// The file chooser that Act opens. Under load Chromium now and then shows no chooser for the first key
// press on the file input (the wait for it then never ends), so the press is tried again, a few times.
async function chooserOpenedBy(page, act) {
  for (let tries = 1; ; tries++) {
    const waiting = page.waitForFileChooser({ timeout: 10000 });
    await sleep(50);
    const [chooser] = await Promise.all([waiting.catch((e) => (tries < 3 ? null : Promise.reject(e))), act()]);
    if (chooser) return chooser;
  }
}

const box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, inner: window.innerHeight, hidden: e.hidden };
});

// The picture at each window size: the browser's page area of a 1366 x 768 screen, of a 1080p one and
// of a 640 x 480 window (with the browser's own bars), and a page area of 640 x 480.
// Fitted with the text set aside, the picture takes any scale that fits (crisp above 1x).
const SIZES = [
  { width: 1366, height: 657, scale: 1, fits: true, offer: /Fit the picture/, zoomed: (s) => s > 1.3 && s < 1.4 },
  { width: 1920, height: 970, scale: 1, fits: true, offer: /Fit the picture/, zoomed: (s) => s > 2 && s < 2.1 },
  { width: 640, height: 480, scale: 1, offer: /Fit the picture/, zoomed: (s) => s > 0.9 && s <= 1 },
  { width: 640, height: 370, scale: 1, offer: /Fit the picture/, zoomed: (s) => s > 0.7 && s < 0.8 },
];

module.exports = [
  {
    name: 'the page says what Torvane is and that it needs a keyboard',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url, { viewport: { width: 1366, height: 657 } });
      const about = await page.$eval('#about', (e) => e.offsetHeight > 0 && e.textContent.replace(/\s+/g, ' '));
      t.check(/record-keeping program/.test(about) && /Pascal source/.test(about) && /Free Pascal/.test(about) &&
        /keyboard alone/.test(about) && /press a key to start/.test(about),
        'a few lines above the screen say what Torvane does, that a key starts it and that it needs a keyboard', about);
      const screen = await box(page, '#screen');
      t.check(screen.bottom <= screen.inner, 'with them, the whole screen is in view at 1366 x 768', JSON.stringify(screen));
      await page.close();
    },
  },
  {
    name: 'on a phone',
    only: 'chromium',  // Firefox's WebDriver BiDi emulates no touch screen
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url, { started: false,
        viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 } });
      await sleep(1000);
      const notice = await page.$eval('#notice', (e) => !e.hidden && e.textContent);
      const screen = await box(page, '#stage');
      t.check(/keyboard alone/.test(notice || '') && /open this page on a computer/.test(notice) && screen.hidden &&
        !(await page.evaluate(() => Module.torvane.ready)),
        'a phone gets a plain sentence instead of the picture, and the program waits', String(notice));
      await page.click('#notice button');
      await t.started(page);
      t.check(!(await box(page, '#stage')).hidden, 'with a keyboard attached, the program starts when asked');
      await page.close();
    },
  },
  {
    name: 'without JavaScript',
    only: 'chromium',  // Firefox's WebDriver BiDi cannot turn scripts off
    run: async (t) => {
      const page = await t.browser.newPage();
      await page.setJavaScriptEnabled(false);
      await page.goto(t.url);
      const html = await page.content();
      const shown = await page.$eval('noscript', (e) => e.textContent);
      t.check(/needs JavaScript/.test(html) && /needs\s+JavaScript/.test(shown), 'the page says, in a sentence, that it needs JavaScript');
      await page.close();
    },
  },
  {
    name: 'without WebAssembly',
    run: async (t) => {
      const page = await t.browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      await page.goto(t.url);
      await sleep(1000);
      const notice = await page.$eval('#notice', (e) => !e.hidden && e.textContent);
      const stage = await box(page, '#stage');
      t.check(/needs WebAssembly/.test(notice || '') && stage.hidden && errors.length === 0,
        'a browser without WebAssembly gets a plain sentence, not a black box or an error', `${notice} ${errors.join(' ')}`);
      await page.close();
    },
  },
  {
    name: 'the Content-Security-Policy',
    run: async (t) => {
      const html = fs.readFileSync(path.join(t.site, 'index.html'), 'utf8');
      const meta = (/http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html) || [])[1] || '';
      t.check(/script-src 'self' 'wasm-unsafe-eval'/.test(meta) && !/unsafe-eval'|unsafe-inline|data:/.test(meta.replace("'wasm-unsafe-eval'", '')),
        'the page carries a strict policy: scripts from itself and WebAssembly, no eval, nothing inline', meta);
      const { page, errors } = await openPage(t.browser, t.url);
      t.check(t.policy === POLICY && errors.length === 0, 'the page runs under the policy that the server sends, with no violation',
        errors.join(' | '));
      // What the policy forbids: a script in the page itself, and text run as code.
      await page.evaluate(() => {
        const inline = document.createElement('script');
        inline.textContent = 'window.inlineRan = true';
        document.head.appendChild(inline);
        setTimeout('window.textRan = true', 0);  // a string: run as code only where eval is allowed
      });
      await sleep(500);
      const ran = await page.evaluate(() => [window.inlineRan === true, window.textRan === true]);
      // (Each is refused twice: by the policy in the page and by the one the server sends.)
      const refused = errors.join(' ');
      t.check(!ran[0] && !ran[1] && /policy: script-src-elem inline/.test(refused) && /policy: script-src eval/.test(refused),
        'the policy is in force: an inline script and text run as code are refused', `${ran} ${errors.join(' | ')}`);
      await page.close();
    },
  },
  {
    name: 'focus: a visible ring, and a way out of the program\'s keys',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      const ring = await page.$eval('#screen', (e) => {
        const s = getComputedStyle(e);
        return { style: s.outlineStyle, width: parseFloat(s.outlineWidth), focused: document.hasFocus() };
      });
      t.check(await active(page) === 'screen' && ring.style !== 'none' && ring.width >= 2,
        'the screen has the focus at the start and shows a focus ring', JSON.stringify(ring));
      await page.keyboard.press('Enter');
      await page.keyboard.press('Tab');
      t.check(await active(page) === 'screen', 'Tab stays with the program');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      const leave = await page.$eval('#leave', (e) => e.textContent);
      t.check(await active(page) === 'side' && /Shift\+Tab leaves it/.test(leave), 'Shift+Tab, as the page says beside the screen, leaves the program for the page\'s controls',
        await active(page));
      let chooserAt = '';
      for (let i = 0; i < 6 && chooserAt !== 'INPUT'; i++) {
        chooserAt = await page.evaluate(() => document.activeElement.tagName);
        if (chooserAt !== 'INPUT') await page.keyboard.press('Tab');
      }
      t.check(chooserAt === 'INPUT', 'the file chooser is reached with Tab from there');
      const cancelled = await chooserOpenedBy(page, () => page.keyboard.press('Space'));
      await cancelled.cancel();
      await sleep(300);
      t.check(await active(page) === 'screen', 'after the file chooser is cancelled, the focus is back on the screen',
        await active(page));
      const chosen = await chooserOpenedBy(page, () => page.click('#load'));
      await chosen.accept([upload(t, 'RWord.Dic', fs.readFileSync(path.join(t.data, 'RWord.Dic')))]);
      await page.waitForFunction(() => /RWord\.Dic/.test(document.getElementById('loaded').textContent), { timeout: 5000 }).catch(() => {});
      t.check(await active(page) === 'screen', 'after a file is chosen, the focus is back on the screen', await active(page));
      await page.close();
    },
  },
  {
    name: 'the scale at common window sizes',
    run: async (t) => {
      for (const size of SIZES) {
        const label = `${size.width} x ${size.height}`;
        const { page } = await openPage(t.browser, t.url, { viewport: { width: size.width, height: size.height } });
        await sleep(300);
        const scale = await page.evaluate(() => Module.torvane.scale);
        const zoom = await page.$eval('#zoom', (e) => !e.hidden && e.textContent);
        t.check(scale === size.scale && (size.offer ? size.offer.test(zoom || '') : zoom === false),
          `${label}: the picture at ${size.scale}x, ${size.offer ? 'the zoom offered' : 'no zoom offered'}`, `scale ${scale}, zoom "${zoom}"`);
        const seen = await box(page, '#screen');
        if (size.fits) t.check(seen.bottom <= seen.inner, `${label}: the screen's bottom is in view`, JSON.stringify(seen));
        if (!size.offer) {
          t.check(seen.bottom <= seen.inner, `${label}: the screen's bottom is in view`, JSON.stringify(seen));
        } else {
          await page.click('#zoom');
          await sleep(300);
          const zoomed = await page.evaluate(() => Module.torvane.scale);
          const after = await box(page, '#screen');
          const look = await page.$eval('#screen', (e) => getComputedStyle(e).imageRendering);
          t.check(size.zoomed(zoomed) && after.top >= 0 && after.bottom <= after.inner,
            `${label}: zoomed, the picture is wholly in view`, `scale ${zoomed}, ${JSON.stringify(after)}`);
          t.check(zoomed < 1 ? look === 'auto' : look !== 'auto', `${label}: zoomed, the picture is ${zoomed < 1 ? 'smoothed' : 'crisp'}`,
            `${look} at ${zoomed}`);
          await page.click('#zoom');
          await sleep(300);
          t.check(await page.evaluate(() => Module.torvane.scale) === size.scale, `${label}: the zoom button takes it back`);
        }
        await page.close();
      }
    },
  },
  {
    // What the page does while it waits: painted rows and timers counted over a second of a blinking
    // cursor, and over a second of the summary, which waits for a key without blinking.
    name: 'idle: only changed rows painted, and waits without timers',
    run: async (t) => {
      const page = await t.browser.newPage();
      await page.evaluateOnNewDocument(() => {
        window.idleLog = { puts: [], timers: 0 };
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (img, dx, dy, x, y, w, h) {
          idleLog.puts.push(arguments.length > 3 ? h : img.height);
          return put.apply(this, arguments);
        };
        const later = window.setTimeout;
        window.setTimeout = function () {
          idleLog.timers++;
          return later.apply(this, arguments);
        };
      });
      const count = async () => {
        await page.evaluate(() => { idleLog.puts = []; idleLog.timers = 0; });
        await sleep(1000);
        return page.evaluate(() => idleLog);
      };
      await page.goto(`${t.url}?keys=${encodeURIComponent('<Enter><Alt+I><snap there>')}`);
      await page.waitForFunction(() => Module.torvane.snaps.there, { timeout: 30000 });
      await sleep(500);
      const blinking = await count();
      t.check(blinking.puts.length >= 8 && blinking.puts.length <= 16 && Math.max(...blinking.puts) <= 16,
        'while the cursor blinks (80 ms shown, 80 ms hidden) the page paints only the cursor\'s rows, once a blink',
        `rows of each paint: ${blinking.puts.join(' ')}`);
      const toSummary = TYPICAL.slice(0, TYPICAL.indexOf('<snap summary.png>') + 1);
      await page.goto(`${t.url}?keys=${encodeURIComponent(toSummary.join(''))}`);
      await page.waitForFunction(() => Module.torvane.snaps['summary.png'], { timeout: 30000 });
      await sleep(1000);
      const waiting = await count();
      t.check(waiting.puts.length === 0 && waiting.timers === 0, 'while the summary waits for a key, nothing is painted and no timer runs',
        JSON.stringify(waiting));
      await page.close();
    },
  },
  {
    name: 'the page opened from a file',
    run: async (t) => {
      const url = `file://${path.join(t.site, 'index.html')}`;
      if (t.kind === 'firefox') {
        const { page, errors } = await openPage(t.browser, `${url}?keys=${encodeURIComponent(TYPICAL.join(''))}`);
        await checkRun(t, page, errors, 'Firefox, from file://', t.ref('typical', TYPICAL), ['name.png']);
        await page.close();
        return;
      }
      const page = await t.browser.newPage();
      await page.goto(url);
      await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 10000 }).catch(() => {});
      const notice = await page.$eval('#notice', (e) => !e.hidden && e.textContent);
      t.check(/does not run the page from a file/.test(notice || '') && /Firefox/.test(notice),
        'Chromium, which loads no WebAssembly from file://, says so and what to do instead', String(notice));
      await page.close();
    },
  },
];
