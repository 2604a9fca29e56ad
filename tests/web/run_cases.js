// The runs: the typical run from a key script (in the address or its fragment) and typed as real key
// events, against the headless runner; the keys the page keeps from the browser; Esc; the beep; a loaded
// design and template; a loaded design with the files its user changed, merged or kept aside; the
// picture's scale; a refused key script.
'use strict';
const fs = require('fs');
const path = require('path');
const { openPage } = require('./page_driver.js');
const { written, TYPICAL, LOADED, sleep, headless, upload, waitEnded, typeSteps, pictureDiff, shownDiff, download, listed,
  checkRun, status } = require('./support.js');

// From a design file of the typical run: a field more (Lastname, a String), then generate.
const REDESIGN = ['<Enter>', '<Alt+I>', 'Lastname', '<Enter>', 'Last Name', '<Enter>', '<Down>', '<Down>', '<Down>',
  '<Down>', '<Down>', '<Enter>', '<Enter>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Right>', '<Right>', '<Enter>',
  'STUDENT', '<Enter>'];
// Keys that the page must keep from the browser, with the bytes each gives to the program.
const KEPT = ['<Enter>', '<Alt+I>', 'A', '<Backspace>', '<Down>', '<Up>', '<Left>', '<Right>', '<Esc>',
  '<snap kept.png>'];
// Opens the page and loads files ({ name: bytes }) through its file input, as a user picks them; the page
// starts again with them.
async function openWithLoaded(t, files) {
  const opened = await openPage(t.browser, t.url);
  const input = await opened.page.$('#load');
  await Promise.all([opened.page.waitForNavigation(),
    input.uploadFile(...Object.entries(files).map(([name, bytes]) => upload(t, name, bytes)))]);
  await t.started(opened.page);
  return opened;
}
const snapsOf = (steps) => steps.filter((s) => s.startsWith('<snap ')).map((s) => s.slice(6, -1));

module.exports = [
  {
    name: 'the typical run from a key script in the address',
    run: async (t) => {
      const ref = t.ref('typical', TYPICAL);
      t.check(written[ref].includes('TorvaneRecords.pas'), 'the typical run writes the unit beside the source',
        written[ref].join(' '));
      const { page, errors } = await openPage(t.browser, `${t.url}?keys=${encodeURIComponent(TYPICAL.join(''))}`);
      await checkRun(t, page, errors, 'key script in the address', ref, snapsOf(TYPICAL));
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
      const { page, errors } = await openWithLoaded(t, { 'declare.RES': declare, 'class.json': design });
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
    // The design of an earlier run and the source and unit as the user changed them since, loaded from
    // disk: generating again with a field more merges the user's changes in, as the headless runner
    // does, says so for each file, and offers the merged files and the design with its new merge bases
    // for download.
    name: 'a loaded design with the source and unit its user changed',
    run: async (t) => {
      const typical = t.ref('typical', TYPICAL);
      const design = fs.readFileSync(path.join(typical, 'design.json'));
      const edited = Buffer.from(fs.readFileSync(path.join(typical, 'STUDENT.Pas'), 'latin1')
        .replace("Writeln('  Record ', RecordCount, ' has been added.')", "Writeln('  Saved.')"), 'latin1');
      const unit = Buffer.from(fs.readFileSync(path.join(typical, 'TorvaneRecords.pas'), 'latin1')
        .replace("Write('  Press any key to go on.');", "Write('  Any key goes on.');"), 'latin1');
      const files = { 'class.json': design, 'STUDENT.Pas': edited, 'TorvaneRecords.pas': unit };
      const ref = t.ref('merged', REDESIGN, 'class.json', files);
      const merged = fs.readFileSync(path.join(ref, 'STUDENT.Pas'), 'latin1');
      t.check(merged.includes("Writeln('  Saved.')") && merged.includes('    Lastname : String[30];'),
        'the headless runner merges the change into the redesigned source');
      t.check(fs.readFileSync(path.join(ref, 'TorvaneRecords.pas')).equals(unit),
        'the headless runner keeps the change to the unit');
      const { page, errors } = await openWithLoaded(t, files);
      await typeSteps(page, REDESIGN);
      await checkRun(t, page, errors, 'loaded design, edited source and unit', ref, [], 'class.json');
      const said = await status(page);
      t.check(said.includes('STUDENT.Pas: merged with your changes. TorvaneRecords.pas: merged with your changes.'),
        'the page says that the changes were merged, file by file', said);
      await page.close();
    },
  },
  {
    // A design that keeps no base, with a source and unit of the user's there: the user's files are kept
    // aside, by the same rule as in the desktop programs (a name where nothing stands), and offered for
    // download.
    name: 'a loaded design that keeps no base, with files of the user\'s',
    run: async (t) => {
      const kept = JSON.parse(fs.readFileSync(path.join(t.ref('typical', TYPICAL), 'design.json'), 'latin1'));
      kept.Written = [];
      const design = Buffer.from(JSON.stringify(kept, null, 2) + '\n', 'latin1');
      const mine = Buffer.from('program Mine;\nbegin\nend.\n', 'latin1');
      const unit = Buffer.from('unit TorvaneRecords;\ninterface\nimplementation\nend.\n', 'latin1');
      const files = { 'class.json': design, 'STUDENT.Pas': mine, 'TorvaneRecords.pas': unit };
      const ref = t.ref('kept-aside', REDESIGN, 'class.json', files);
      t.check(fs.readFileSync(path.join(ref, 'STUDENT.Pas.mine')).equals(mine) &&
        fs.readFileSync(path.join(ref, 'TorvaneRecords.pas.mine')).equals(unit),
        'the headless runner keeps the user\'s files aside', written[ref].join(' '));
      const { page, errors } = await openWithLoaded(t, files);
      await typeSteps(page, REDESIGN);
      // Every file the runner wrote, the copies kept aside among them, offered with its bytes.
      await checkRun(t, page, errors, 'kept aside', ref, [], 'class.json');
      const said = await status(page);
      t.check(said.includes("STUDENT.Pas: not Torvane's, written anew") &&
        said.includes("TorvaneRecords.pas: not Torvane's, written anew"), 'the page says that the files were kept aside', said);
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
