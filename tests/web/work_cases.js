// No work lost: a design loaded mid-run is checked before anything is replaced and asked about when
// the run has changes; a refused design is never kept; the design written back is what the next run
// starts from; leaving the page asks first, and a run left (reloaded, closed, crashed) is taken up again.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, openPage } = require('./page_driver.js');
const { TYPICAL, FIRST_PHASE, AFTER_FIRST_PHASE, LOADED, sleep, headless, upload, waitEnded, typeAndSettle,
  typeSteps, download, checkRun, status } = require('./support.js');

// A field Score added on the first step, then Esc: the program ends and writes the design back.
const ADD_SCORE = ['<Enter>', '<Alt+I>', 'Score', '<Enter>', 'Score', '<Enter>', '<Down>', '<Down>', '<Enter>', '<Esc>'];

// Marks the page's document, so that a test sees whether the page was loaded again.
const mark = (page) => page.evaluate(() => { window.sameDocument = true; });
const same = (page) => page.evaluate(() => window.sameDocument === true).catch(() => false);
// The names of the files the page keeps in the origin's storage: the design, then the loaded files.
const keptNames = (page) => page.evaluate(() => new Promise((resolve) => {
  const design = JSON.parse(localStorage.getItem('torvane.design') || 'null');
  const names = design ? [design.name] : [];
  const req = indexedDB.open('torvane', 1);
  req.onupgradeneeded = () => req.result.createObjectStore('files');
  req.onerror = () => resolve(names);
  req.onsuccess = () => {
    const keys = req.result.transaction('files').objectStore('files').getAllKeys();
    keys.onsuccess = () => { req.result.close(); resolve(names.concat(keys.result)); };
  };
}));
const asked = (page) => page.evaluate(() => !document.getElementById('ask').hidden &&
  document.getElementById('ask-text').textContent);

// Collects the page's dialogs (beforeunload prompts), answering each with answer ('accept', 'dismiss').
function dialogs(page, answer) {
  const seen = [];
  page.on('dialog', (d) => {
    seen.push(d.type());
    (answer.now === 'accept' ? d.accept() : d.dismiss()).catch(() => {});
  });
  return seen;
}

async function chooseFiles(page, files) {
  const input = await page.$('#load');
  await input.uploadFile(...files);
}

async function answer(page, label) {
  const buttons = await page.$$('#ask-answers button');
  for (const b of buttons) {
    if ((await b.evaluate((e) => e.textContent)) === label) {
      await b.click();
      return true;
    }
  }
  return false;
}

// Goes on from where the run in the tab was left; true when the page asked.
async function goOn(t, page) {
  await page.waitForFunction(() => !document.getElementById('ask').hidden, { timeout: 10000 }).catch(() => {});
  const question = await asked(page);
  const found = question && await answer(page, 'Go on from where you were');
  if (found) await t.started(page);
  return !!found;
}

// Reloads and closes with and without changes, in browser; then goes on from where the run was.
async function leaving(t, browser) {
  const { page, errors } = await openPage(browser, t.url);
  const reply = { now: 'dismiss' };
  const seen = dialogs(page, reply);
  await page.evaluate(() => location.reload());
  await t.started(page);
  t.check(seen.length === 0, 'a run that has changed nothing does not ask', seen.join(' '));
  await mark(page);
  await typeAndSettle(page, FIRST_PHASE);
  await page.evaluate(() => location.reload());
  await sleep(1000);
  t.check(seen.join(' ') === 'beforeunload' && await same(page), 'a run with changes asks before a reload; "stay" keeps it',
    seen.join(' '));
  await page.click('#forget');
  const afresh = await asked(page);
  await answer(page, 'Go on with this design');
  t.check(/Start afresh/.test(afresh || '') && await same(page), '"Start afresh" with changes asks first; declined, the run goes on',
    String(afresh));
  await page.close({ runBeforeUnload: true });
  await sleep(1000);
  t.check(seen.join(' ') === 'beforeunload beforeunload' && !page.isClosed(),
    'closing the tab asks too; "stay" keeps it', seen.join(' '));
  reply.now = 'accept';
  await page.reload();
  t.check(await goOn(t, page), 'the page loaded again offers to go on from where the run was');
  await typeSteps(page, AFTER_FIRST_PHASE);
  await checkRun(t, page, errors, 'going on after a reload', t.ref('typical', TYPICAL), []);
  await page.close();
}

module.exports = [
  {
    name: 'a design loaded mid-run is checked first and asked about',
    run: async (t) => {
      const design = fs.readFileSync(path.join(t.ref('typical', TYPICAL), 'design.json'));
      const ref = t.ref('loaded design', LOADED, 'class.json', { 'class.json': design });
      const { page, errors } = await openPage(t.browser, t.url);
      await typeAndSettle(page, FIRST_PHASE);
      await mark(page);
      const bad = upload(t, 'bad.json', '{"Format": "Torvane for Pascal design 1", "LstInd": ');
      const binary = upload(t, 'big.json', Buffer.alloc(3 << 20, 0xA5));
      for (const [file, why] of [[bad, /bad\.json was not loaded: .*JSON.*your run goes on/],
        [binary, /big\.json was not loaded: not valid JSON.*your run goes on/]]) {
        await chooseFiles(page, [file]);
        await sleep(1000);
        const said = await status(page);
        t.check(await same(page) && why.test(said) && await page.evaluate(() => Module.torvane.running),
          `a refused design (${path.basename(file)}) leaves the run as it was and says why`, said);
      }
      t.check(!(await keptNames(page)).some((n) => /bad|big/.test(n)), 'a refused design is not kept for the tab');
      t.check(await page.evaluate(() => document.activeElement.id) === 'screen', 'the keys go to the program again');

      // A design the program takes, with changes under way: the page asks; the run may go on, or
      // start from the design, with the design so far downloaded first.
      const good = upload(t, 'class.json', design);
      const chooseGood = async () => {
        await chooseFiles(page, [good]);
        await page.waitForFunction(() => !document.getElementById('ask').hidden, { timeout: 5000 }).catch(() => {});
        return asked(page);
      };
      const question = await chooseGood();
      t.check(await same(page) && /class\.json/.test(question || ''), 'with changes under way, the page asks before it replaces them',
        String(question));
      await answer(page, 'Go on with this design');
      await sleep(300);
      t.check(await same(page) && await page.evaluate(() => Module.torvane.running), '"Go on with this design" keeps the run');
      t.check(!!(await chooseGood()), 'a design chosen again is asked about again');
      const soFar = await download(t, page, 'design.json', '#ask-answers a');
      const dumped = t.ref('first phase', FIRST_PHASE.concat(['<dump so-far.json>']));
      t.check(soFar !== null && soFar.equals(fs.readFileSync(path.join(dumped, 'so-far.json'))),
        'the question offers the design so far for download, as a dump of it would write it');
      await Promise.all([page.waitForNavigation(), answer(page, 'Start from class.json')]);
      await t.started(page);
      await typeSteps(page, LOADED);
      await checkRun(t, page, errors, 'the run started from the loaded design', ref, [], 'class.json');
      await page.close();
    },
  },
  {
    name: 'a refused design does not stick',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      // As a page of another version might have left it.
      await page.evaluate(() => localStorage.setItem('torvane.design', JSON.stringify({ name: 'old.json', text: 'not a design' })));
      await page.reload();
      await t.started(page);
      await waitEnded(page, 5000);
      const said = await status(page);
      t.check(/old\.json/.test(said) && /not kept/.test(said) && /load another design file/.test(said),
        'a design refused at the start says so, that it is not kept, and what to do', said);
      await page.reload();
      await t.started(page);
      await sleep(500);
      const again = await status(page);
      t.check(again === '' && await page.evaluate(() => Module.torvane.running) && (await keptNames(page)).length === 0,
        'the page loaded again starts afresh, with no error', again);
      await page.close();
    },
  },
  {
    name: 'the design written back is what the next run starts from',
    run: async (t) => {
      const design = fs.readFileSync(path.join(t.ref('typical', TYPICAL), 'design.json'));
      const changed = headless(t, 'add score', ADD_SCORE, 'class.json', { 'class.json': design });
      const written = fs.readFileSync(path.join(changed, 'class.json'));
      const ref = t.ref('after score', LOADED, 'class.json', { 'class.json': written });
      const { page, errors } = await openPage(t.browser, t.url);
      await Promise.all([page.waitForNavigation(), chooseFiles(page, [upload(t, 'class.json', design)])]);
      await t.started(page);
      await typeSteps(page, ADD_SCORE);
      await waitEnded(page);
      const back = await download(t, page, 'class.json');
      t.check(back !== null && back.equals(written), 'the design written back is offered for download');
      const seen = dialogs(page, { now: 'accept' });
      await page.reload();
      await t.started(page);
      t.check(seen.length === 0, 'a run that has ended and written its design back does not ask before the page is left',
        seen.join(' '));
      await typeSteps(page, LOADED);
      await checkRun(t, page, errors, 'the page loaded again', ref, [], 'class.json');
      const pas = await download(t, page, 'STUDENT.Pas');
      t.check(pas !== null && pas.includes('Score'), 'the source has the field added before the page was loaded again');
      await page.close();
    },
  },
  {
    // In a browser of its own: a prompt answered leaves a browser's window without the focus.
    name: 'leaving the page asks, and a run left is taken up again',
    run: async (t) => {
      const browser = await launch(t.kind, { downloads: t.downloads });
      try {
        await leaving(t, browser);
      } finally {
        await browser.close();
      }
    },
  },
  {
    // The renderer killed, as a crash or the system's memory killer would (in a browser of its own,
    // whose renderers are all this page's): the origin's storage is the browser's, and outlives it.
    name: 'a run whose tab crashed is taken up again',
    only: 'chromium',
    run: async (t) => {
      const browser = await launch('chromium', { downloads: t.downloads });
      try {
        const { page } = await openPage(browser, t.url);
        await typeAndSettle(page, FIRST_PHASE);
        const crashed = new Promise((resolve) => page.once('error', resolve));
        const cdp = await browser.target().createCDPSession();
        const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
        for (const p of processInfo) if (p.type === 'renderer') process.kill(p.id, 'SIGKILL');
        await crashed;
        await page.reload();
        t.check(await goOn(t, page), 'after the crash the page offers to go on from where the run was');
        const errors = [];
        page.on('pageerror', (e) => errors.push(String(e)));
        await typeSteps(page, AFTER_FIRST_PHASE);
        await checkRun(t, page, errors, 'going on after a crash', t.ref('typical', TYPICAL), []);
      } finally {
        await browser.close();
      }
    },
  },
  {
    name: 'large files',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      await mark(page);
      const template = upload(t, 'Big.res', Buffer.alloc(30 << 20, 0x41));
      const design = upload(t, 'huge.json', Buffer.alloc(31 << 20, 0x20));
      const huge = upload(t, 'Huge.res', Buffer.alloc(33 << 20, 0x41));
      await chooseFiles(page, [template, design, huge]);
      await page.waitForFunction(() => document.getElementById('status').textContent !== '', { timeout: 20000 }).catch(() => {});
      const said = await status(page);
      const inFolder = await page.evaluate(() => [Module.FS.analyzePath('/torvane/Big.res').exists,
        Module.FS.analyzePath('/torvane/Huge.res').exists]);
      t.check(inFolder[0] && (await keptNames(page)).includes('Big.res') && !/Big\.res/.test(said),
        'a 30 MiB template is used and kept', said);
      t.check(/Huge\.res \(34,603,008 bytes\) was not loaded: it is larger than the 32 MiB/.test(said) && !inFolder[1] &&
        !(await keptNames(page)).includes('Huge.res'), 'a file larger than the page takes is said so, and neither kept nor used', said);
      t.check(/huge\.json was not loaded: larger than 16 MiB/.test(said) && await same(page),
        'a design too large is refused, and the run goes on', said);
      await page.close();
    },
  },
];
