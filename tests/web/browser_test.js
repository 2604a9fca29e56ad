// Browser tests of the page in headless Chromium: the typical run's download and pictures against the
// headless runner's for the same keys, by key script and by real key events, and what keys the page keeps
// from the browser.  node browser_test.js SITE_DIR HEADLESS_RUNNER WORK_DIR DATA_DIR
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { serve, launch, openPage } = require('./page_driver.js');

const [site, runner, work, data] = process.argv.slice(2).map((p) => path.resolve(p));

// The typical run, one key-script token or typed text per step; <snap> steps name the pictures compared.
const TYPICAL = ['<Enter>', '<Alt+I>', 'Age', '<Enter>', 'Age', '<Enter>', '<Down>', '<Down>', '<Enter>',
  '<snap rec.png>', '<Alt+N>', '<Down>', '<Enter>', '<Backspace>', '<Backspace>', '<Backspace>', '50', '<Enter>',
  '<Alt+N>', '<Alt+N>', '<Down>', '<Down>', '<Down>', '<Down>', '<Down>', '<Down>', '<Enter>', '<Right>',
  '<Enter>', '<Alt+N>', '<snap summary.png>', '<wait 400>', '<Right>', '<Right>', '<Enter>', '<snap name.png>', 'STUDENT',
  '<Enter>'];
// From a design file of the typical run: through every step unchanged, then generate.
const LOADED = ['<Enter>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Right>', '<Right>', '<Enter>', 'STUDENT',
  '<Enter>'];
// From a design file of the typical run: a field more (Lastname, a String), then generate.
const REDESIGN = ['<Enter>', '<Alt+I>', 'Lastname', '<Enter>', 'Last Name', '<Enter>', '<Down>', '<Down>', '<Down>',
  '<Down>', '<Down>', '<Enter>', '<Enter>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Right>', '<Right>', '<Enter>',
  'STUDENT', '<Enter>'];
// Keys that the page must keep from the browser, with the bytes each gives to the program.
const KEPT = ['<Enter>', '<Alt+I>', 'A', '<Backspace>', '<Down>', '<Up>', '<Left>', '<Right>', '<Esc>',
  '<snap kept.png>'];
// The puppeteer key of each named key the steps use.
const NAMED = { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Up: 'ArrowUp', Down: 'ArrowDown',
  Left: 'ArrowLeft', Right: 'ArrowRight', Del: 'Delete', Tab: 'Tab', Space: 'Space' };

let failures = 0;
function check(ok, name, detail) {
  if (ok) {
    console.log(`ok   ${name}`);
  } else {
    failures++;
    console.log(`FAIL ${name}${detail ? ': ' + detail : ''}`);
  }
}

// Runs the headless runner on steps in a fresh copy of the data folder, with the design file design
// there (written back at the end) and the files of extra ({ name: bytes }) put in; returns that folder.
function headless(name, steps, design = 'design.json', extra = {}) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(data)) fs.copyFileSync(path.join(data, f), path.join(dir, f));
  for (const [f, bytes] of Object.entries(extra)) fs.writeFileSync(path.join(dir, f), bytes);
  try {
    execFileSync(runner, ['-k', steps.join(''), design], { cwd: dir, stdio: 'pipe' });
  } catch (e) {
    // The script may end before the program does (exit 3); the pictures and files are there.
    if (e.status !== 3) throw e;
  }
  return dir;
}

async function waitEnded(page) {
  await page.waitForFunction(() => !Module.torvane.running, { timeout: 60000 });
}

// Plays steps as real key events. A <snap NAME> step is asked for before the key press in front of it,
// so that the page takes it where the headless runner does: at the program's first look for a key after
// that press. Typing waits for it.
async function typeSteps(page, steps) {
  const snapName = (step) => (/^<snap (.*)>$/.exec(step || '') || [])[1];
  for (let i = 0; i < steps.length; i++) {
    const step = steps[i];
    const m = /^<(.*)>$/.exec(step);
    const snapNext = snapName(steps[i + 1]);
    const askSnap = () => snapNext && page.evaluate((n) => Module.torvane.snapAfterNextKey(n), snapNext);
    if (!m) {
      await page.keyboard.type(step.slice(0, -1));
      await askSnap();
      await page.keyboard.type(step.slice(-1));
    } else if (m[1].startsWith('snap ')) {
      await page.waitForFunction((n) => Module.torvane.snaps[n], { timeout: 30000 }, snapName(step));
    } else if (m[1].startsWith('wait ')) {
      await new Promise((r) => setTimeout(r, Number(m[1].slice(5))));
    } else if (m[1].startsWith('Alt+')) {
      await askSnap();
      await page.keyboard.down('Alt');
      await page.keyboard.press('Key' + m[1].slice(4));
      await page.keyboard.up('Alt');
    } else {
      await askSnap();
      await page.keyboard.press(NAMED[m[1]]);
    }
  }
}

// Pixels of the page's snapshot name that differ from the headless runner's PNG file.
async function pictureDiff(page, name, pngFile) {
  const png = fs.readFileSync(pngFile).toString('base64');
  await page.waitForFunction((n) => Module.torvane.snaps[n], { timeout: 30000 }, name);
  const result = await page.evaluate(async (n, b64) => {
    const snap = Module.torvane.snaps[n];
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(640, 480);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const ref = ctx.getImageData(0, 0, 640, 480).data;
    let diffs = 0, first = '';
    for (let i = 0; i < ref.length; i += 4) {
      if (ref[i] !== snap.data[i] || ref[i + 1] !== snap.data[i + 1] || ref[i + 2] !== snap.data[i + 2]) {
        if (!diffs) first = `(${(i / 4) % 640}, ${Math.floor(i / 4 / 640)})`;
        diffs++;
      }
    }
    let actual = '';
    if (diffs) {
      const out = new OffscreenCanvas(snap.width, snap.height);
      out.getContext('2d').putImageData(snap, 0, 0);
      const bytes = new Uint8Array(await (await out.convertToBlob({ type: 'image/png' })).arrayBuffer());
      actual = btoa(String.fromCharCode.apply(null, Array.from(bytes)));
    }
    return { diffs, first, size: `${snap.width}x${snap.height}`, actual };
  }, name, png);
  // A difference leaves the page's picture beside the headless one.
  if (result.actual) fs.writeFileSync(pngFile.replace(/\.png$/, '.actual.png'), Buffer.from(result.actual, 'base64'));
  return result;
}

// The canvas as the page shows it (a screenshot of it at scale, where every screen pixel should be a
// scale x scale block of one colour) against the headless runner's PNG: the pixels that differ and the
// blocks that are not of one colour.
async function shownDiff(page, scale, pngFile) {
  const shot = await (await page.$('#screen')).screenshot({ encoding: 'base64' });
  const png = fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async (shotB64, refB64, s) => {
    const pixels = async (b64, w, h) => {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      if (bitmap.width !== w || bitmap.height !== h) return null;
      const ctx = new OffscreenCanvas(w, h).getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return ctx.getImageData(0, 0, w, h).data;
    };
    const shown = await pixels(shotB64, 640 * s, 480 * s);
    if (!shown) return { size: false };
    const ref = await pixels(refB64, 640, 480);
    let diffs = 0, blurred = 0;
    const at = (x, y) => 4 * (y * 640 * s + x);
    for (let y = 0; y < 480; y++) {
      for (let x = 0; x < 640; x++) {
        const r = 4 * (y * 640 + x), c = at(x * s, y * s);
        if (shown[c] !== ref[r] || shown[c + 1] !== ref[r + 1] || shown[c + 2] !== ref[r + 2]) diffs++;
        for (let dy = 0; dy < s; dy++) {
          for (let dx = 0; dx < s; dx++) {
            const o = at(x * s + dx, y * s + dy);
            if (shown[o] !== shown[c] || shown[o + 1] !== shown[c + 1] || shown[o + 2] !== shown[c + 2]) {
              blurred++;
              dy = dx = s;
            }
          }
        }
      }
    }
    return { size: true, diffs, blurred };
  }, shot, png, scale);
}

async function download(page, name) {
  const bytes = await page.evaluate(async (n) => {
    const a = document.querySelector(`#downloads a[download="${n}"]`);
    if (!a) return null;
    return Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()));
  }, name);
  return bytes && Buffer.from(bytes);
}

// Opens the page and loads files ({ name: bytes }, written to disk in the work folder `name`) through its
// file input, as a user picks them; the page starts again with them.
async function openWithLoaded(browser, url, name, files) {
  const upload = path.join(work, name);
  fs.rmSync(upload, { recursive: true, force: true });
  fs.mkdirSync(upload);
  for (const [f, bytes] of Object.entries(files)) fs.writeFileSync(path.join(upload, f), bytes);
  const opened = await openPage(browser, url);
  const input = await opened.page.$('#load');
  await Promise.all([opened.page.waitForNavigation(),
    input.uploadFile(...Object.keys(files).map((f) => path.join(upload, f)))]);
  await opened.page.waitForFunction(() => window.Module && Module.torvane && Module.torvane.ready, { timeout: 10000 });
  return opened;
}

async function checkRun(page, errors, label, ref, snaps, design = 'design.json') {
  await waitEnded(page);
  // The unit goes with the source when the templates ask for it, as the runner's folder shows.
  const sources = ['STUDENT.Pas'].concat(fs.existsSync(path.join(ref, 'TorvaneRecords.pas')) ? ['TorvaneRecords.pas'] : []);
  for (const name of sources.concat([design])) {
    const got = await download(page, name);
    const want = fs.readFileSync(path.join(ref, name));
    check(got !== null, `${label}: the page offers ${name} for download`);
    check(got !== null && got.equals(want), `${label}: ${name} equals the headless runner's, byte for byte`,
      got && `${got.length} bytes against ${want.length}`);
  }
  const listed = await page.$$eval('#downloads a', (as) => as.map((a) => a.download).sort());
  const written = ['Declare.tmp', 'Menus.tmp', 'ProgMod.tmp', design].concat(sources).sort();
  check(JSON.stringify(listed) === JSON.stringify(written),
    `${label}: every file written is listed, and only those`, listed.join(' '));
  for (const name of snaps) {
    const d = await pictureDiff(page, name, path.join(ref, name));
    check(d.diffs === 0 && d.size === '640x480', `${label}: the canvas equals the headless picture ${name}`,
      `${d.diffs} pixels differ, the first at ${d.first}`);
  }
  check(errors.length === 0, `${label}: no script errors`, errors.join(' | '));
}

async function main() {
  fs.mkdirSync(work, { recursive: true });
  const typicalRef = headless('typical', TYPICAL);
  check(fs.existsSync(path.join(typicalRef, 'TorvaneRecords.pas')), 'the typical run writes the unit beside the source');
  const keptRef = headless('kept', KEPT);
  const snaps = TYPICAL.filter((s) => s.startsWith('<snap ')).map((s) => s.slice(6, -1));
  const { server, url } = await serve(site);
  const browser = await launch();
  try {
    {
      const { page, errors } = await openPage(browser, `${url}?keys=${encodeURIComponent(TYPICAL.join(''))}`);
      await checkRun(page, errors, 'key script in the address', typicalRef, snaps);
      await page.close();
    }
    {
      const { page, errors } = await openPage(browser, url);
      await typeSteps(page, TYPICAL);
      // The record screen's row markers change colour with each pass of its key loop, so their colour
      // when a key comes depends on how long the typist paused (in the window too); the summary and
      // the name dialog do not.
      await checkRun(page, errors, 'real key events', typicalRef, ['summary.png', 'name.png']);
      await page.close();
    }
    {
      const { page, errors } = await openPage(browser, url);
      await page.evaluate(() => {
        window.keptLog = [];
        window.addEventListener('keydown', (e) => keptLog.push(`${e.key}:${e.defaultPrevented}`));
      });
      await typeSteps(page, KEPT);
      const log = await page.evaluate(() => keptLog);
      const passed = log.filter((entry) => entry.endsWith(':false') && !entry.startsWith('Alt:'));
      check(log.length > 0 && passed.length === 0, 'Alt+letter, arrows, Backspace, Enter, Esc and typed keys are kept from the browser',
        passed.join(' '));
      const d = await pictureDiff(page, 'kept.png', path.join(keptRef, 'kept.png'));
      check(d.diffs === 0, 'those keys reach the program as the headless script\'s do',
        `${d.diffs} pixels differ, the first at ${d.first}`);
      check(errors.length === 0, 'no script errors', errors.join(' | '));
      await page.close();
    }
    {
      const { page, errors } = await openPage(browser, url);
      const ESC = ['<Enter>', '<Esc>'];
      const ref = headless('esc', ESC);
      await typeSteps(page, ESC);
      await waitEnded(page);
      const listed = await page.$$eval('#downloads a', (as) => as.map((a) => a.download).join(' '));
      const status = await page.$eval('#status', (e) => e.textContent);
      const design = await download(page, 'design.json');
      check(listed === 'design.json' && /ended/.test(status) &&
        design.equals(fs.readFileSync(path.join(ref, 'design.json'))),
        'Esc on the first step ends the program, with only the design file written',
        `files listed: "${listed}"; status "${status}"`);
      check(errors.length === 0, 'no script errors', errors.join(' | '));
      await page.close();
    }
    {
      const { page, errors } = await openPage(browser, url);
      await typeSteps(page, ['<Enter>', '<Alt+I>', 'begin', '<Enter>', '<snap beep.png>']);
      await page.waitForFunction(() => Module.torvane.tones.length > 0 && !Module.torvane.sounding(),
        { timeout: 5000 }).catch(() => {});
      const tones = await page.evaluate(() => Module.torvane.tones.join(', '));
      const sounding = await page.evaluate(() => Module.torvane.sounding());
      check(tones === 'square 100' && !sounding, 'the error box beeps once, a square wave, and stops',
        `tones "${tones}", still sounding: ${sounding}`);
      check(errors.length === 0, 'no script errors', errors.join(' | '));
      await page.close();
    }
    {
      // A design file and a template of the user's own, loaded from disk: the run starts from the design
      // and writes it back, and the source is made with that template (loaded as declare.RES: any case).
      const design = fs.readFileSync(path.join(typicalRef, 'design.json'));
      const declare = Buffer.concat([Buffer.from('{ Declarations from my own template }\r\n'),
        fs.readFileSync(path.join(data, 'Declare.res'))]);
      const ref = headless('loaded', LOADED, 'class.json', { 'class.json': design, 'Declare.res': declare });
      const { page, errors } = await openWithLoaded(browser, url, 'upload', { 'declare.RES': declare, 'class.json': design });
      const loaded = await page.$eval('#loaded', (e) => e.textContent);
      check(/declare\.RES/.test(loaded) && /class\.json/.test(loaded), 'the page lists the files loaded', loaded);
      await typeSteps(page, LOADED);
      await checkRun(page, errors, 'loaded design and template', ref, [], 'class.json');
      const pas = await download(page, 'STUDENT.Pas');
      check(pas !== null && pas.includes('Declarations from my own template'), 'the source comes from the loaded template');
      await page.click('#forget');
      await page.waitForFunction(() => window.Module && Module.torvane && Module.torvane.ready, { timeout: 10000 });
      check(await page.$eval('#loaded', (e) => e.textContent === ''), 'the loaded files can be forgotten');
      await page.close();
    }
    {
      // The design of an earlier run and the source and unit as the user changed them since, loaded from
      // disk: generating again with a field more merges the user's changes in, as the headless runner
      // does, says so for each file, and offers the merged files and the design with its new merge bases
      // for download.
      const design = fs.readFileSync(path.join(typicalRef, 'design.json'));
      const edited = Buffer.from(fs.readFileSync(path.join(typicalRef, 'STUDENT.Pas'), 'latin1')
        .replace("Writeln('  Record ', RecordCount, ' has been added.')", "Writeln('  Saved.')"), 'latin1');
      const unit = Buffer.from(fs.readFileSync(path.join(typicalRef, 'TorvaneRecords.pas'), 'latin1')
        .replace("Write('  Press any key to go on.');", "Write('  Any key goes on.');"), 'latin1');
      const files = { 'class.json': design, 'STUDENT.Pas': edited, 'TorvaneRecords.pas': unit };
      const ref = headless('merged', REDESIGN, 'class.json', files);
      const merged = fs.readFileSync(path.join(ref, 'STUDENT.Pas'), 'latin1');
      check(merged.includes("Writeln('  Saved.')") && merged.includes('    Lastname : String[30];'),
        'the headless runner merges the change into the redesigned source');
      check(fs.readFileSync(path.join(ref, 'TorvaneRecords.pas')).equals(unit), 'the headless runner keeps the change to the unit');
      const { page, errors } = await openWithLoaded(browser, url, 'upload-merge', files);
      await typeSteps(page, REDESIGN);
      await checkRun(page, errors, 'loaded design, edited source and unit', ref, [], 'class.json');
      const status = await page.$eval('#status', (e) => e.textContent);
      check(status.includes('STUDENT.Pas: merged with your changes. TorvaneRecords.pas: merged with your changes.'),
        'the page says that the changes were merged, file by file', status);
      await page.close();
    }
    {
      // A design that keeps no base, with a source of the user's there: the user's file is kept aside, by
      // the same rule as in the desktop programs (a name where nothing stands), and offered for download.
      const kept = JSON.parse(fs.readFileSync(path.join(typicalRef, 'design.json'), 'latin1'));
      kept.Written = [];
      const design = Buffer.from(JSON.stringify(kept, null, 2) + '\n', 'latin1');
      const mine = Buffer.from('program Mine;\nbegin\nend.\n', 'latin1');
      const unit = Buffer.from('unit TorvaneRecords;\ninterface\nimplementation\nend.\n', 'latin1');
      const files = { 'class.json': design, 'STUDENT.Pas': mine, 'TorvaneRecords.pas': unit };
      const ref = headless('kept-aside', REDESIGN, 'class.json', files);
      check(fs.readFileSync(path.join(ref, 'STUDENT.Pas.mine')).equals(mine) &&
        fs.readFileSync(path.join(ref, 'TorvaneRecords.pas.mine')).equals(unit), 'the headless runner keeps the user\'s files aside');
      const { page, errors } = await openWithLoaded(browser, url, 'upload-kept', files);
      await typeSteps(page, REDESIGN);
      await waitEnded(page);
      for (const name of ['STUDENT.Pas', 'STUDENT.Pas.mine', 'TorvaneRecords.pas', 'TorvaneRecords.pas.mine', 'class.json']) {
        const got = await download(page, name);
        check(got !== null && got.equals(fs.readFileSync(path.join(ref, name))),
          `kept aside: ${name} is offered and equals the headless runner's, byte for byte`);
      }
      const status = await page.$eval('#status', (e) => e.textContent);
      check(status.includes("STUDENT.Pas: not Torvane's, written anew") &&
        status.includes("TorvaneRecords.pas: not Torvane's, written anew"), 'the page says that the files were kept aside', status);
      check(errors.length === 0, 'kept aside: no script errors', errors.join(' | '));
      await page.close();
    }
    {
      // The summary waits for a key without blinking: what the page shows of it stays still.
      const toSummary = TYPICAL.slice(0, TYPICAL.indexOf('<snap summary.png>') + 1);
      const page = await browser.newPage();
      await page.setViewport({ width: 1400, height: 1200, deviceScaleFactor: 1 });
      await page.goto(`${url}?keys=${encodeURIComponent(toSummary.join(''))}`);
      await page.waitForFunction(() => window.Module && Module.torvane && Module.torvane.snaps['summary.png'],
        { timeout: 30000 });
      await new Promise((r) => setTimeout(r, 500));
      const scale = await page.evaluate(() => Module.torvane.scale);
      const d = await shownDiff(page, scale, path.join(typicalRef, 'summary.png'));
      check(scale === 2 && d.size && d.diffs === 0 && d.blurred === 0,
        'the page shows the screen at the largest whole scale that fits, every pixel a sharp block',
        `scale ${scale}, ${d.size ? `${d.diffs} pixels differ, ${d.blurred} blocks not of one colour` : 'wrong size'}`);
      await page.close();
    }
    {
      const { page } = await openPage(browser, `${url}?keys=${encodeURIComponent('<Enter><Alt+Q')}`);
      const status = await page.$eval('#status', (s) => s.textContent);
      check(/refused/.test(status), 'a malformed key script in the address is refused on the page', status);
      await page.close();
    }
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(failures ? `${failures} browser test(s) failed` : 'all browser tests passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
