// The runs: the typical run from a key script (in the address or its fragment) and typed as real key
// events, against the headless runner; the keys the page keeps from the browser; Esc; the beep; a loaded
// design and template; the picture's scale; a refused key script.
'use strict';
const fs = require('fs');
const path = require('path');
const { openPage } = require('./page_driver.js');
const { written, TYPICAL, LOADED, sleep, headless, upload, waitEnded, typeSteps, pictureDiff, shownDiff, download, listed,
  checkRun, status } = require('./support.js');

// Keys that the page must keep from the browser, with the bytes each gives to the program.
const KEPT = ['<Enter>', '<Alt+I>', 'A', '<Backspace>', '<Down>', '<Up>', '<Left>', '<Right>', '<Esc>',
  '<snap kept.png>'];
const snapsOf = (steps) => steps.filter((s) => s.startsWith('<snap ')).map((s) => s.slice(6, -1));

module.exports = [
  {
    name: 'the typical run from a key script in the address',
    run: async (t) => {
      const { page, errors } = await openPage(t.browser, `${t.url}?keys=${encodeURIComponent(TYPICAL.join(''))}`);
      await checkRun(t, page, errors, 'key script in the address', t.ref('typical', TYPICAL), snapsOf(TYPICAL));
      await page.close();
    },
  },
  {
    // Longer than a server takes in an address (Node's, like many, refuses one of more than 16 KiB).
    name: 'a long key script in the address\'s fragment',
    run: async (t) => {
      const long = TYPICAL.slice(0, 1).concat(Array(12000).fill('<wait 0>'), TYPICAL.slice(1));
      const script = encodeURIComponent(long.join(''));
      t.check(script.length > 100000, 'the fragment\'s script is longer than 100,000 characters', String(script.length));
      const { page, errors } = await openPage(t.browser, `${t.url}#keys=${script}`);
      await checkRun(t, page, errors, 'key script in the fragment', t.ref('typical', TYPICAL), ['name.png']);
      await page.close();
    },
  },
  {
    name: 'the typical run typed as real key events',
    run: async (t) => {
      const { page, errors } = await openPage(t.browser, t.url);
      await typeSteps(page, TYPICAL);
      // The record screen's row markers change colour with each pass of its key loop, so their colour
      // when a key comes depends on how long the typist paused (in the window too); the summary and
      // the name dialog do not.
      await checkRun(t, page, errors, 'real key events', t.ref('typical', TYPICAL), ['summary.png', 'name.png']);
      await page.close();
    },
  },
  {
    name: 'the keys the program reads are kept from the browser',
    run: async (t) => {
      const { page, errors } = await openPage(t.browser, t.url);
      await page.evaluate(() => {
        window.keptLog = [];
        window.addEventListener('keydown', (e) => keptLog.push(`${e.key}:${e.defaultPrevented}`));
      });
      await typeSteps(page, KEPT);
      const log = await page.evaluate(() => keptLog);
      const passed = log.filter((entry) => entry.endsWith(':false') && !entry.startsWith('Alt:'));
      t.check(log.length > 0 && passed.length === 0,
        'Alt+letter, arrows, Backspace, Enter, Esc and typed keys are kept from the browser', passed.join(' '));
      const d = await pictureDiff(t, page, 'kept.png', path.join(t.ref('kept', KEPT), 'kept.png'));
      t.check(d.diffs === 0, 'those keys reach the program as the headless script\'s do',
        `${d.diffs} pixels differ, the first at ${d.first}`);
      t.check(errors.length === 0, 'no script errors', errors.join(' | '));
      await page.close();
    },
  },
  {
    name: 'Esc on the first step',
    run: async (t) => {
      const { page, errors } = await openPage(t.browser, t.url);
      const ESC = ['<Enter>', '<Esc>'];
      await typeSteps(page, ESC);
      await waitEnded(page);
      const offered = (await listed(page)).join(' ');
      const said = await status(page);
      const design = await download(t, page, 'design.json');
      const ref = t.ref('esc', ESC);
      t.check(offered === 'design.json' && offered === written[ref].join(' ') && /ended/.test(said) && design !== null &&
        design.equals(fs.readFileSync(path.join(ref, 'design.json'))),
        'Esc on the first step ends the program, with only the design file written',
        `files listed: "${offered}"; status "${said}"`);
      t.check(errors.length === 0, 'no script errors', errors.join(' | '));
      await page.close();
    },
  },
  {
    name: 'the error box beeps',
    run: async (t) => {
      const { page, errors } = await openPage(t.browser, t.url);
      await typeSteps(page, ['<Enter>', '<Alt+I>', 'begin', '<Enter>', '<snap beep.png>']);
      await page.waitForFunction(() => Module.torvane.tones.length > 0 && !Module.torvane.sounding(),
        { timeout: 5000 }).catch(() => {});
      const tones = await page.evaluate(() => Module.torvane.tones.join(', '));
      const sounding = await page.evaluate(() => Module.torvane.sounding());
      t.check(tones === 'square 100' && !sounding, 'the error box beeps once, a square wave, and stops',
        `tones "${tones}", still sounding: ${sounding}`);
      t.check(errors.length === 0, 'no script errors', errors.join(' | '));
      await page.close();
    },
  },
  {
    // A design file and a template of the user's own, loaded from disk: the run starts from the design
    // and writes it back, and the source is made with that template (loaded as declare.RES: any case).
    name: 'a loaded design and template',
    run: async (t) => {
      const design = fs.readFileSync(path.join(t.ref('typical', TYPICAL), 'design.json'));
      const declare = Buffer.concat([Buffer.from('{ Declarations from my own template }\r\n'),
        fs.readFileSync(path.join(t.data, 'Declare.res'))]);
      const ref = headless(t, 'loaded', LOADED, 'class.json', { 'class.json': design, 'Declare.res': declare });
      const { page, errors } = await openPage(t.browser, t.url);
      const input = await page.$('#load');
      await Promise.all([page.waitForNavigation(),
        input.uploadFile(upload(t, 'declare.RES', declare), upload(t, 'class.json', design))]);
      await t.started(page);
      const kept = await page.$eval('#loaded', (e) => e.textContent);
      t.check(/declare\.RES/.test(kept) && /class\.json/.test(kept), 'the page lists the files loaded', kept);
      await typeSteps(page, LOADED);
      await checkRun(t, page, errors, 'loaded design and template', ref, [], 'class.json');
      const pas = await download(t, page, 'STUDENT.Pas');
      t.check(pas !== null && pas.includes('Declarations from my own template'), 'the source comes from the loaded template');
      await Promise.all([page.waitForNavigation(), page.click('#forget')]);
      await t.started(page);
      t.check(await page.$eval('#loaded', (e) => e.textContent === ''), '"Start afresh" forgets the loaded files');
      await page.close();
    },
  },
  {
    // The summary waits for a key without blinking: what the page shows of it stays still.
    name: 'the picture at scale 2',
    run: async (t) => {
      const toSummary = TYPICAL.slice(0, TYPICAL.indexOf('<snap summary.png>') + 1);
      const { page } = await openPage(t.browser, `${t.url}?keys=${encodeURIComponent(toSummary.join(''))}`,
        { viewport: { width: 1400, height: 1200, deviceScaleFactor: 1 } });
      await page.waitForFunction(() => Module.torvane.snaps['summary.png'], { timeout: 30000 });
      await sleep(500);
      const scale = await page.evaluate(() => Module.torvane.scale);
      const d = await shownDiff(t, page, scale, path.join(t.ref('typical', TYPICAL), 'summary.png'));
      t.check(scale === 2 && d.size && d.diffs === 0 && d.blurred === 0,
        'the page shows the screen at the largest whole scale that fits, every pixel a sharp block',
        `scale ${scale}, ${d.size ? `${d.diffs} pixels differ, ${d.blurred} blocks not of one colour` : 'wrong size'}`);
      await page.close();
    },
  },
  {
    name: 'a malformed key script',
    run: async (t) => {
      const { page } = await openPage(t.browser, `${t.url}?keys=${encodeURIComponent('<Enter><Alt+Q')}`);
      const said = await status(page);
      t.check(/refused/.test(said), 'a malformed key script in the address is refused on the page', said);
      await page.close();
    },
  },
];
