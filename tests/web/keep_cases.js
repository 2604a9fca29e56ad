// No work lost in any storage case: the work outlives the tab and the browser, is taken up in any new
// tab at the phase where it was, counts text typed before Enter, keeps the design before any loaded
// file, says what the storage refused; and the program's memory grows for a 2 MB design or source.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, openPage } = require('./page_driver.js');
const { TYPICAL, FIRST_PHASE, LOADED, sleep, upload, waitEnded, typeAndSettle, typeSteps, download, checkRun,
  status } = require('./support.js');

const plain = (steps) => steps.filter((s) => !s.startsWith('<snap'));
const TO_SUMMARY = plain(TYPICAL.slice(0, TYPICAL.indexOf('<snap summary.png>')));
// From the summary of a run taken up again there: past the check panel, then as the typical run.
// From a design file: a field Score added, then through every step to generation.
const REDESIGN = ['<Enter>', '<Alt+I>', 'Score', '<Enter>', 'Score', '<Enter>', '<Down>', '<Down>', '<Enter>']
  .concat(LOADED.slice(1));
const AFTER_SUMMARY = ['<Enter>'].concat(TYPICAL.slice(TYPICAL.indexOf('<wait 400>') + 1));

const asked = (page) => page.evaluate(() => !document.getElementById('ask').hidden &&
  document.getElementById('ask-text').textContent);
const shown = (page) => page.evaluate(() => Module.torvane.shownWords.join('\n'));

async function answer(page, label) {
  await page.waitForFunction(() => !document.getElementById('ask').hidden, { timeout: 10000 }).catch(() => {});
  for (const b of await page.$$('#ask-answers button')) {
    if ((await b.evaluate((e) => e.textContent)) === label) {
      await b.click();
      return true;
    }
  }
  return false;
}
async function chooseFiles(page, files) {
  await (await page.$('#load')).uploadFile(...files);
}

module.exports = [
  {
    name: 'a run is taken up in a new tab at its phase',
    run: async (t) => {
      const first = await openPage(t.browser, t.url);
      await typeAndSettle(first.page, TO_SUMMARY);
      const phase = await first.page.evaluate(() => Module.torvane.phaseNow);
      // A second tab, the first still open.
      const { page, errors } = await openPage(t.browser, t.url, { started: false });
      await page.waitForFunction(() => !document.getElementById('ask').hidden, { timeout: 15000 }).catch(() => {});
      const question = await asked(page);
      t.check(phase === 5 && /A run was left/.test(question || ''), 'a new tab offers to go on with the run left at the summary',
        `${phase} ${question}`);
      await answer(page, 'Go on from where you were');
      await t.started(page);
      await typeAndSettle(page, ['<Enter>']);
      const words = await shown(page);
      t.check(await page.evaluate(() => Module.torvane.phaseNow) === 5 && /Give me Source Code Now/.test(words),
        'going on, the run is at the summary again', words.slice(0, 200));
      await typeSteps(page, AFTER_SUMMARY.slice(1));
      await checkRun(t, page, errors, 'taken up at the summary', t.ref('typical', TYPICAL), []);
      await first.page.close();
      await page.close();
    },
  },
  {
    name: 'text typed before Enter outlives the browser',
    run: async (t) => {
      const profile = path.join(t.work, 'profile');
      fs.rmSync(profile, { recursive: true, force: true });
      let browser = await launch(t.kind, { downloads: t.downloads, profile });
      try {
        const { page } = await openPage(browser, t.url);
        await typeAndSettle(page, ['<Enter>', '<Alt+I>', 'Ag']);
        const prompts = [];
        page.on('dialog', (d) => { prompts.push(d.type()); d.dismiss().catch(() => {}); });
        await page.evaluate(() => location.reload());
        await sleep(1000);
        t.check(prompts.join(' ') === 'beforeunload', 'a field\'s text typed before Enter is a change: leaving asks first',
          prompts.join(' '));
        await browser.close();
        browser = await launch(t.kind, { downloads: t.downloads, profile });
        const again = await openPage(browser, t.url, { started: false });
        await again.page.waitForFunction(() => !document.getElementById('ask').hidden, { timeout: 15000 }).catch(() => {});
        const question = await asked(again.page);
        t.check(/A run was left/.test(question || '') && /typed \u201cAg\u201d/.test(question),
          'after the browser was closed and started again, the page offers the run, naming the text typed', String(question));
        await answer(again.page, 'Start from the beginning');
        await t.started(again.page);
        await again.page.reload();
        await t.started(again.page);
        t.check(!(await asked(again.page)), 'a run given up is not offered again');
      } finally {
        await browser.close();
      }
    },
  },
  {
    name: 'the design comes first, and a storage error is said',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      // A large file loaded first (kept in IndexedDB) leaves the design its room.
      await chooseFiles(page, [upload(t, 'Large.res', Buffer.alloc(3850000, 0x41))]);
      await page.waitForFunction(() => /Large\.res/.test(document.getElementById('loaded').textContent), { timeout: 10000 }).catch(() => {});
      await typeSteps(page, FIRST_PHASE.concat(['<Esc>']));
      await waitEnded(page);
      const said = await status(page);
      const back = await download(t, page, 'design.json');
      const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('torvane.design')));
      t.check(/is kept by this browser/.test(said) && back !== null && kept && kept.text === back.toString('latin1'),
        'after a large file, the design written back is kept whole', said);
      await page.reload();
      await t.started(page);
      await typeAndSettle(page, ['<Enter>']);
      t.check(/2  Age  Age  Integer  Auto/.test(await shown(page)) && !(await asked(page)),
        'the page loaded again starts from the design kept');

      // The origin's localStorage filled: the design so far cannot be kept; the page says so, with it.
      await page.evaluate(() => {
        localStorage.removeItem('torvane.design');
        for (let n = 8 << 20, i = 0; n >= 1; ) {
          try {
            localStorage.setItem('junk' + i++, 'x'.repeat(n));
          } catch (e) {
            n >>= 1;
          }
        }
      });
      await typeAndSettle(page, ['<Alt+I>', 'Score', '<Enter>', 'Score', '<Enter>', '<Down>', '<Down>', '<Enter>']);
      const warned = await page.$eval('#warn', (e) => !e.hidden && e.textContent);
      t.check(/was not kept by the browser \(its storage for this page is full\)/.test(warned || ''),
        'a design the storage refuses is said not to be kept, and why', String(warned));
      const soFar = await download(t, page, 'design.json', '#warn a');
      t.check(soFar !== null && soFar.includes('Score'), 'the warning offers the design so far for download');
      await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('junk')).forEach((k) => localStorage.removeItem(k)));
      await page.click('#screen');
      await typeAndSettle(page, ['<Alt+I>', 'Points', '<Enter>', 'Points', '<Enter>', '<Down>', '<Down>', '<Enter>']);
      t.check(await page.$eval('#warn', (e) => e.hidden), 'once the storage keeps the design again, the warning goes');
      await page.close();
    },
  },
  {
    name: 'a 2 MB design and a 2 MB edited source',
    run: async (t) => {
      const typical = t.ref('typical', TYPICAL);
      const design = fs.readFileSync(path.join(typical, 'design.json'), 'latin1');
      // The typical design with 2 MB of white space: as large, and valid.
      const big = design.replace(/\}\s*$/, ' '.repeat(2 << 20) + '}\n');
      const bigRef = t.ref('big design', LOADED, 'big.json', { 'big.json': Buffer.from(big, 'latin1') });
      let { page, errors } = await openPage(t.browser, t.url);
      await Promise.all([page.waitForNavigation(), chooseFiles(page, [upload(t, 'big.json', Buffer.from(big, 'latin1'))])]);
      await t.started(page);
      await typeSteps(page, LOADED);
      await checkRun(t, page, errors, 'a 2 MB design', bigRef, [], 'big.json');
      await page.close();
      await page.browser().newPage().then((p) => p.close());

      // The source with the student's own lines after its first line, 2 MB in all (within the 2 MiB of a
      // base that generation keeps), merged with a redesign (a field added) as on Linux.
      const pas = fs.readFileSync(path.join(typical, 'STUDENT.Pas'), 'latin1');
      const eol = pas.includes('\r\n') ? '\r\n' : '\n';
      const at = pas.indexOf(eol) + eol.length;
      let mine = '';
      for (let i = 0; pas.length + mine.length < 2000000; i++) mine += `{ my note ${i} }${eol}`;
      const edited = Buffer.from(pas.slice(0, at) + mine + pas.slice(at), 'latin1');
      const mergeRef = t.ref('big merge', REDESIGN, 'class.json', { 'class.json': Buffer.from(design, 'latin1'), 'STUDENT.Pas': edited });
      ({ page, errors } = await openPage(t.browser, t.url));
      await Promise.all([page.waitForNavigation(), chooseFiles(page, [upload(t, 'class.json', Buffer.from(design, 'latin1')),
        upload(t, 'STUDENT.Pas', edited)])]);
      await t.started(page);
      await typeSteps(page, REDESIGN);
      await checkRun(t, page, errors, 'a 2 MB edited source', mergeRef, [], 'class.json');
      const merged = await download(t, page, 'STUDENT.Pas');
      t.check(merged !== null && merged.includes('{ my note 9999 }') && merged.includes('Score') && merged.length > 2000000,
        'the student\'s 2 MB of lines and the redesign are both in the source written again');
      await page.close();
    },
  },
];
