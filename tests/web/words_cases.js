// The page read aloud and for every screen: the words of the program's screen in a polite live region,
// as the browser's accessibility tree gives them at each phase of the typical run; the error box; the
// page's own question, modal with the focus kept in it; the key help of each phase; AltGr's characters;
// full screen.
'use strict';
const { openPage } = require('./page_driver.js');
const { TYPICAL, sleep, typeAndSettle, typeSteps, upload } = require('./support.js');
const fs = require('fs');
const path = require('path');

// The words a screen reader gets from the live region: from the accessibility tree where the browser's
// driver gives it (Chromium), else from the region's text.
async function spoken(page) {
  const region = await page.$('#words');
  if (page.accessibility && page.browser().process() && /chrom/i.test(await page.browser().version())) {
    const tree = await page.accessibility.snapshot({ root: region, interestingOnly: false });
    const out = [];
    const walk = (n) => {
      if (!n) return;
      if ((n.role === 'StaticText' || n.role === 'text') && n.name) out.push(n.name);
      (n.children || []).forEach(walk);
    };
    walk(tree);
    return out.join('\n');
  }
  return region.evaluate((e) => Array.from(e.children).map((p) => p.textContent).join('\n'));
}

const one = (text) => text.replace(/\s+/g, ' ');
const plain = (steps) => steps.filter((s) => !s.startsWith('<snap') && !s.startsWith('<wait'));
// Where the typical run is checked: the steps up to there, and words the screen then shows.
const STOPS = [
  { upTo: 0, label: 'the check of the files', want: ['Checking for dependency files', 'Press any key to continue'] },
  { upTo: 1, label: 'the fields', want: ['Record Element', '<Alt>+<I>  Insert New Element', 'Proceed to Next Phase'] },
  { upTo: 3, label: 'a field being edited', want: ['Editing: Age'] },
  { upTo: 9, label: 'the field taken', want: ['2  Age  Age  Integer  Auto'], not: ['Editing'] },
  { upTo: 11, label: 'the data structure', want: ['Data Structure Design', 'Data Structure  Linked List'] },
  { upTo: 18, label: 'the array size changed', want: ['Array Size :  50'] },
  { upTo: 20, label: 'the main menu', want: ['Main Menu Design', 'Program Title  A Skeleton Program'] },
  { upTo: 30, label: 'the summary', want: ['Program Specification Sumary', 'Give me Source Code Now', '2  Age  Age  Integer  Auto'] },
  { upTo: 35, label: 'the name asked', want: ['Source Code File Name', 'Editing an empty field'] },
  { upTo: 37, label: 'the name typed', want: ['Editing: STUDENT'] },
];

module.exports = [
  {
    name: 'the screen read aloud at each phase',
    run: async (t) => {
      const { page, errors } = await openPage(t.browser, t.url);
      const live = await page.$eval('#words', (e) => [e.getAttribute('aria-live'), e.getBoundingClientRect().width]);
      t.check(live[0] === 'polite' && live[1] <= 1, 'the words are in a polite live region, off the screen', String(live));
      await page.waitForFunction(() => Module.torvane.shownWords.length > 0, { timeout: 10000 }).catch(() => {});
      let at = 0;
      for (const stop of STOPS) {
        const steps = plain(TYPICAL.slice(at, stop.upTo));
        if (steps.length) await typeAndSettle(page, steps);
        at = stop.upTo;
        // (The accessibility tree follows the page a moment later, and gives a run of spaces as one.)
        let words, missing, extra;
        for (let tries = 0; tries < 20; tries++) {
          words = await spoken(page);
          const lines = words.split('\n').map(one);
          missing = stop.want.filter((w) => !lines.some((l) => l.includes(one(w))));
          extra = (stop.not || []).filter((w) => words.includes(w));
          if (!missing.length && !extra.length) break;
          await sleep(100);
        }
        words = words.replace(/\n/g, ' | ');
        t.check(missing.length === 0 && extra.length === 0, `read aloud: ${stop.label}`,
          `missing ${JSON.stringify(missing)}, not wanted ${JSON.stringify(extra)} in: ${words.slice(0, 400)}`);
        t.check(await page.evaluate(() => document.activeElement.id) === 'screen', `read aloud: ${stop.label}: the focus stays on the screen`);
      }
      await typeSteps(page, ['<Enter>']);
      await page.waitForFunction(() => !Module.torvane.running, { timeout: 30000 });
      let end = '';
      for (let tries = 0; tries < 20 && !/Program Source Code Created !/.test(end); tries++) {
        await sleep(100);
        end = await spoken(page);
      }
      t.check(/Program Source Code Created !/.test(end), 'read aloud: the result panel', end.slice(0, 400));
      t.check(errors.length === 0, 'read aloud: no script errors', errors.join(' | '));
      await page.close();
    },
  },
  {
    name: 'an error box read aloud, and gone with it',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      await typeAndSettle(page, ['<Enter>', '<Alt+I>', 'Age', '<Enter>', '<Enter>']);
      const shown = await spoken(page);
      t.check(/Description Name must NOT/.test(shown) && /be blank !/.test(shown) && /Press anykey to continue/.test(shown),
        'the error box\'s words are read', shown.slice(0, 400));
      await typeAndSettle(page, ['<Space>']);
      const after = await spoken(page);
      t.check(!/must NOT/.test(after) && /Record Element/.test(after), 'the box gone, its words are gone too', after.slice(0, 300));
      await page.close();
    },
  },
  {
    name: 'the page\'s question is modal and keeps the focus',
    run: async (t) => {
      const design = fs.readFileSync(path.join(t.ref('typical', TYPICAL), 'design.json'));
      const { page } = await openPage(t.browser, t.url);
      await typeAndSettle(page, ['<Enter>', '<Alt+I>', 'Age', '<Enter>', 'Age', '<Enter>', '<Down>', '<Down>', '<Enter>']);
      await (await page.$('#load')).uploadFile(upload(t, 'class.json', design));
      await page.waitForFunction(() => !document.getElementById('ask').hidden, { timeout: 5000 }).catch(() => {});
      const modal = await page.$eval('#ask', (e) => !e.hidden && e.getAttribute('aria-modal') + ' ' + e.getAttribute('role'));
      t.check(modal === 'true alertdialog', 'the question is a modal alert dialog', String(modal));
      const inside = [];
      for (let i = 0; i < 5; i++) {
        await page.keyboard.press('Tab');
        inside.push(await page.evaluate(() => document.getElementById('ask').contains(document.activeElement)));
      }
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      inside.push(await page.evaluate(() => document.getElementById('ask').contains(document.activeElement)));
      await page.click('#screen');
      inside.push(await page.evaluate(() => document.getElementById('ask').contains(document.activeElement)));
      t.check(inside.every(Boolean), 'Tab, Shift+Tab and a click on the screen leave the focus in the question', inside.join(' '));
      const before = await page.evaluate(() => Module.torvane.shownWords.join('\n'));
      await page.evaluate(() => document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown',
        { key: 'Delete', code: 'Delete', bubbles: true })));
      await sleep(500);
      t.check(await page.evaluate(() => Module.torvane.shownWords.join('\n')) === before,
        'a key meant for the screen does not reach the program while the question is shown');
      await page.keyboard.press('Escape');
      await sleep(300);
      t.check(await page.evaluate(() => document.getElementById('ask').hidden && document.activeElement.id === 'screen'),
        'answered, the question goes and the focus is on the screen');
      await page.close();
    },
  },
  {
    name: 'the key help follows the phase',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      const keys = () => page.$eval('#keys', (e) => e.textContent);
      const help = [await keys()];
      await typeAndSettle(page, ['<Enter>']);
      help.push(await keys());
      await typeAndSettle(page, plain(TYPICAL.slice(1, 30)));
      help.push(await keys());
      t.check(/check of the program/.test(help[0]) && /Alt\+I adds a field/.test(help[1]) &&
        /Give me Source Code Now/.test(help[2]) && !/Alt\+I/.test(help[2]), 'the key help beside the screen is that of the phase',
        help.join(' | '));
      await page.close();
    },
  },
  {
    // A German keyboard's AltGr+Q: the key event is Q's, with AltGraph (and, on Linux, Alt) held.
    name: 'AltGr types the character of its key',
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      await typeAndSettle(page, ['<Enter>', '<Alt+I>', 'a']);
      const altGr = (alsoAltGraph) => page.evaluate((withAltGraph) => {
        document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', {
          key: '@', code: 'KeyQ', altKey: true, modifierAltGraph: withAltGraph, bubbles: true, cancelable: true }));
      }, alsoAltGraph);
      await altGr(true);
      await typeAndSettle(page, ['b']);
      const words = await page.evaluate(() => Module.torvane.shownWords.join('\n'));
      t.check(/Editing: a@b/.test(words), 'AltGr+Q on a German keyboard types @', words.slice(0, 300));
      await altGr(false);
      await typeAndSettle(page, ['c']);
      const plainAlt = await page.evaluate(() => Module.torvane.shownWords.join('\n'));
      t.check(/Editing: a@bc/.test(plainAlt), 'the same key with Alt alone types nothing (Alt+Q is no character)',
        plainAlt.slice(0, 300));
      await page.close();
    },
  },
  {
    name: 'full screen',
    only: 'chromium',  // headless Firefox gives no full screen
    run: async (t) => {
      const { page } = await openPage(t.browser, t.url);
      const offered = await page.$eval('#full', (e) => !e.hidden);
      await page.click('#full');
      await page.waitForFunction(() => document.fullscreenElement, { timeout: 3000 }).catch(() => {});
      const full = await page.evaluate(() => [document.fullscreenElement && document.fullscreenElement.id,
        document.activeElement.id, getComputedStyle(document.getElementById('screen')).imageRendering]);
      t.check(offered && full[0] === 'screen' && full[1] === 'screen' && full[2] === 'pixelated',
        'the full-screen button shows the screen alone, crisp, with the focus', String(full));
      await page.close();
    },
  },
];
