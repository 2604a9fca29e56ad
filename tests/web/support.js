// What the browser test cases share: the key steps of the runs, the headless runner's output for the
// same steps, keys typed as real key events, pictures and downloads compared with the runner's.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

// The typical run, one key-script token or typed text per step; <snap> steps name the pictures compared.
const TYPICAL = ['<Enter>', '<Alt+I>', 'Age', '<Enter>', 'Age', '<Enter>', '<Down>', '<Down>', '<Enter>',
  '<snap rec.png>', '<Alt+N>', '<Down>', '<Enter>', '<Backspace>', '<Backspace>', '<Backspace>', '50', '<Enter>',
  '<Alt+N>', '<Alt+N>', '<Down>', '<Down>', '<Down>', '<Down>', '<Down>', '<Down>', '<Enter>', '<Right>',
  '<Enter>', '<Alt+N>', '<snap summary.png>', '<wait 400>', '<Right>', '<Right>', '<Enter>', '<snap name.png>', 'STUDENT',
  '<Enter>'];
// The typical run's first phase, up to where the field Age is in the design; and the rest of the run
// from a design that has it.
const FIRST_PHASE = TYPICAL.slice(0, TYPICAL.indexOf('<snap rec.png>'));
const AFTER_FIRST_PHASE = ['<Enter>'].concat(TYPICAL.slice(TYPICAL.indexOf('<snap rec.png>') + 1));
// From a design file of the typical run: through every step unchanged, then generate.
const LOADED = ['<Enter>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Alt+N>', '<Right>', '<Right>', '<Enter>', 'STUDENT',
  '<Enter>'];
// The puppeteer key of each named key the steps use.
const NAMED = { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Up: 'ArrowUp', Down: 'ArrowDown',
  Left: 'ArrowLeft', Right: 'ArrowRight', Del: 'Delete', Tab: 'Tab', Space: 'Space' };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Runs the headless runner on steps in a fresh copy of the data folder work/name, with the design file
// design there (written back at the end) and the files of extra ({ name: bytes }) put in; returns
// that folder.
function headless(env, name, steps, design = 'design.json', extra = {}) {
  const dir = path.join(env.work, 'headless', name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(env.data)) fs.copyFileSync(path.join(env.data, f), path.join(dir, f));
  for (const [f, bytes] of Object.entries(extra)) fs.writeFileSync(path.join(dir, f), bytes);
  // A file's stamp: a file written again (replaced whole) has another, whatever it holds.
  const stamp = (f) => { const st = fs.statSync(path.join(dir, f)); return `${st.ino}:${st.mtimeMs}:${st.size}`; };
  const before = {};
  for (const f of fs.readdirSync(dir)) before[f] = stamp(f);
  try {
    execFileSync(env.runner, ['-k', steps.join(''), design], { cwd: dir, stdio: 'pipe' });
  } catch (e) {
    // The script may end before the program does (exit 3), or a file of the user's was kept aside
    // (exit 6); the pictures and files are there.
    if (e.status !== 3 && e.status !== 6) throw e;
  }
  // What the program wrote (the page offers those): every file new or changed, less the snapshots.
  const snaps = steps.filter((s) => s.startsWith('<snap ')).map((s) => s.slice(6, -1));
  written[dir] = fs.readdirSync(dir).filter((f) => !snaps.includes(f) && before[f] !== stamp(f)).sort();
  return dir;
}
// The files that the program wrote in each headless folder, by folder.
const written = {};

// Files chosen by a test for the page's file chooser: written into a folder of their own.
function upload(t, name, bytes) {
  const dir = path.join(t.work, 'upload');
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
}

function waitEnded(page, timeout = 60000) {
  return page.waitForFunction(() => !Module.torvane.running, { timeout });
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
      await sleep(Number(m[1].slice(5)));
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

// Types steps and waits until the program has taken them all and looks for another key.
let settled = 0;
function typeAndSettle(page, steps) {
  return typeSteps(page, steps.concat([`<snap settled-${++settled}>`]));
}

// The RGBA pixels of a PNG, decoded in env's page with no policy of its own: { width, height, data }.
async function decodePng(env, png) {
  const r = await env.decoder.evaluate(async (b64) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const ctx = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const data = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height, data: btoa(text) };
  }, png.toString('base64'));
  return { width: r.width, height: r.height, data: Buffer.from(r.data, 'base64') };
}

// A PNG of RGBA pixels (base64), encoded in env's page with no policy of its own.
async function encodePng(env, width, height, rgba) {
  const png = await env.decoder.evaluate(async (w, h, b64) => {
    const text = atob(b64);
    const data = new Uint8ClampedArray(text.length);
    for (let i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
    const canvas = new OffscreenCanvas(w, h);
    canvas.getContext('2d').putImageData(new ImageData(data, w, h), 0, 0);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
    let out = '';
    for (let i = 0; i < bytes.length; i += 0x8000) out += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(out);
  }, width, height, rgba);
  return Buffer.from(png, 'base64');
}

// Pixels of the page's snapshot name that differ from the headless runner's PNG file. A difference
// leaves the page's picture beside the runner's, named for the browser (NAME.chromium.png).
async function pictureDiff(env, page, name, pngFile) {
  await page.waitForFunction((n) => Module.torvane.snaps[n], { timeout: 30000 }, name);
  const snap = await page.evaluate((n) => {
    const s = Module.torvane.snaps[n];
    let text = '';
    for (let i = 0; i < s.data.length; i += 0x8000) text += String.fromCharCode.apply(null, s.data.subarray(i, i + 0x8000));
    return { width: s.width, height: s.height, data: btoa(text) };
  }, name);
  const got = Buffer.from(snap.data, 'base64');
  const ref = await decodePng(env, fs.readFileSync(pngFile));
  let diffs = 0, first = '';
  for (let i = 0; i < ref.data.length; i += 4) {
    if (ref.data[i] !== got[i] || ref.data[i + 1] !== got[i + 1] || ref.data[i + 2] !== got[i + 2]) {
      if (!diffs) first = `(${(i / 4) % 640}, ${Math.floor(i / 4 / 640)})`;
      diffs++;
    }
  }
  if (diffs) {
    fs.writeFileSync(pngFile.replace(/\.png$/, `.${env.kind}.png`), await encodePng(env, snap.width, snap.height, snap.data));
  }
  return { diffs, first, size: `${snap.width}x${snap.height}` };
}

// The canvas as the page shows it (a screenshot of it at scale, where every screen pixel should be a
// scale x scale block of one colour) against the headless runner's PNG: the pixels that differ and the
// blocks that are not of one colour.
async function shownDiff(env, page, scale, pngFile) {
  const shot = await decodePng(env, Buffer.from(await (await page.$('#screen')).screenshot({ encoding: 'base64' }), 'base64'));
  if (shot.width !== 640 * scale || shot.height !== 480 * scale) return { size: false };
  const ref = await decodePng(env, fs.readFileSync(pngFile));
  const shown = shot.data;
  const s = scale;
  let diffs = 0, blurred = 0;
  const at = (x, y) => 4 * (y * 640 * s + x);
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      const r = 4 * (y * 640 + x), c = at(x * s, y * s);
      if (shown[c] !== ref.data[r] || shown[c + 1] !== ref.data[r + 1] || shown[c + 2] !== ref.data[r + 2]) diffs++;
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
}

// Downloads the file name through its link on the page, as a user's click does: its bytes as the
// browser saved them, or null when the page offers no such link or nothing arrives.
async function download(t, page, name, selector = `#downloads a[download="${name}"]`) {
  const file = path.join(t.downloads, name);
  fs.rmSync(file, { force: true });
  if (!(await page.$(selector))) return null;
  await page.click(selector);
  // Browsers write a partial file beside it (.crdownload, .part) until the download is whole.
  const whole = () => fs.existsSync(file) && !fs.existsSync(file + '.part') &&
    !fs.readdirSync(t.downloads).some((f) => f.endsWith('.crdownload'));
  for (let i = 0; i < 200 && !whole(); i++) await sleep(50);
  await sleep(100);
  return whole() ? fs.readFileSync(file) : null;
}

async function listed(page) {
  return page.$$eval('#downloads a', (as) => as.map((a) => a.download).sort());
}

// The downloads of a run that ended against the headless runner's folder ref: exactly the files it
// wrote listed, each (STUDENT.Pas and the design file among them) byte for byte, the pictures snaps.
async function checkRun(t, page, errors, label, ref, snaps, design = 'design.json') {
  await waitEnded(page);
  t.check(written[ref].includes('STUDENT.Pas') && written[ref].includes(design),
    `${label}: the headless runner wrote STUDENT.Pas and ${design}`, written[ref].join(' '));
  for (const name of written[ref]) {
    const got = await download(t, page, name);
    const want = fs.readFileSync(path.join(ref, name));
    t.check(got !== null, `${label}: the page offers ${name} for download`);
    t.check(got !== null && got.equals(want), `${label}: ${name} downloaded equals the headless runner's, byte for byte`,
      got && `${got.length} bytes against ${want.length}`);
  }
  const offered = await listed(page);
  t.check(JSON.stringify(offered) === JSON.stringify(written[ref]), `${label}: every file written is listed, and only those`,
    `${offered.join(' ')} against ${written[ref].join(' ')}`);
  for (const name of snaps) {
    const d = await pictureDiff(t, page, name, path.join(ref, name));
    t.check(d.diffs === 0 && d.size === '640x480', `${label}: the canvas equals the headless picture ${name}`,
      `${d.diffs} pixels differ, the first at ${d.first}`);
  }
  t.check(errors.length === 0, `${label}: no script errors or policy violations`, errors.join(' | '));
}

function status(page) { return page.$eval('#status', (e) => e.textContent); }

module.exports = {
  written, TYPICAL, FIRST_PHASE, AFTER_FIRST_PHASE, LOADED, sleep, headless, upload, waitEnded, typeSteps, typeAndSettle,
  decodePng, pictureDiff, shownDiff, download, listed, checkRun, status,
};
