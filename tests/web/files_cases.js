// The files written, as the page offers them: the program's files first and the intermediate ones
// apart, the sentence naming the program's files kept, a read-only view with a copy button, all of
// them in one zip archive, and a link that opens the design on any copy of the page.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { openPage } = require('./page_driver.js');
const { TYPICAL, LOADED, written, sleep, typeSteps, typeAndSettle, waitEnded, download } = require('./support.js');

module.exports = [
  {
    name: 'the files written: order, view, copy, zip',
    run: async (t) => {
      const ref = t.ref('typical', TYPICAL);
      const { page } = await openPage(t.browser, t.url);
      await typeSteps(page, TYPICAL);
      await waitEnded(page);
      const order = await page.evaluate(() => ({
        program: Array.from(document.querySelectorAll('#program-list a')).map((a) => a.download),
        other: Array.from(document.querySelectorAll('#other-list a')).map((a) => a.download),
        otherTitle: !document.getElementById('other-title').hidden,
        sentence: document.getElementById('program-files').offsetHeight > 0 &&
          document.getElementById('program-files').textContent.replace(/\s+/g, ' '),
      }));
      t.check(JSON.stringify(order.program) === '["STUDENT.Pas","TorvaneRecords.pas","design.json"]' &&
        JSON.stringify(order.other) === '["Declare.tmp","Menus.tmp","ProgMod.tmp"]' && order.otherTitle,
        'the program\'s files come first, the intermediate ones after them, apart', JSON.stringify(order));
      t.check(/The program is NAME\.Pas and the unit TorvaneRecords\.pas/.test(order.sentence || ''),
        'the sentence naming the program\'s files stays once files are listed', String(order.sentence));

      await page.click('#program-list li:first-child button.view');
      const viewed = await page.evaluate(() => ({ title: document.getElementById('viewer-title').textContent,
        text: document.getElementById('viewer-text').textContent, editable: document.getElementById('viewer-text').isContentEditable,
        shown: !document.getElementById('viewer').hidden }));
      const want = fs.readFileSync(path.join(ref, 'STUDENT.Pas'), 'latin1');
      t.check(viewed.shown && viewed.title === 'STUDENT.Pas' && viewed.text === want && !viewed.editable,
        'View shows the file as written, read-only', `${viewed.title} ${viewed.text.length} against ${want.length}`);
      if (t.kind === 'chromium') {
        await page.browserContext().overridePermissions(new URL(t.url).origin, ['clipboard-read', 'clipboard-write',
          'clipboard-sanitized-write']);
      }
      await page.click('#copy');
      await page.waitForFunction(() => document.getElementById('copied').textContent !== '', { timeout: 5000 }).catch(() => {});
      const copied = await page.$eval('#copied', (e) => e.textContent);
      const clip = t.kind === 'chromium' ? await page.evaluate(() => navigator.clipboard.readText()).catch(() => null) : null;
      t.check(/Copied|Ctrl\+C/.test(copied) && (t.kind !== 'chromium' || clip === want.replace(/\r\n/g, '\n') || clip === want),
        'Copy puts the file on the clipboard (or selects it, where the browser lets no page copy)', `${copied} ${clip && clip.length}`);

      const zip = await download(t, page, 'STUDENT.zip', '#all');
      t.check(zip !== null, 'Download all gives one zip archive, named for the program');
      if (zip) {
        const dir = path.join(t.work, 'unzipped');
        fs.rmSync(dir, { recursive: true, force: true });
        fs.mkdirSync(dir, { recursive: true });
        fs.writeFileSync(path.join(dir, 'all.zip'), zip);
        execFileSync('python3', ['-c', 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; ' +
          'z.extractall(sys.argv[2])', path.join(dir, 'all.zip'), path.join(dir, 'files')]);
        const names = fs.readdirSync(path.join(dir, 'files')).sort();
        const same = names.every((n) => fs.readFileSync(path.join(dir, 'files', n)).equals(fs.readFileSync(path.join(ref, n))));
        t.check(JSON.stringify(names) === JSON.stringify(written[ref]) && same,
          'the archive holds every file written, each equal to the headless runner\'s', names.join(' '));
      }
      await page.close();
    },
  },
  {
    name: 'a link to the design',
    run: async (t) => {
      const ref = t.ref('typical', TYPICAL);
      const { page } = await openPage(t.browser, t.url);
      await typeSteps(page, TYPICAL);
      await waitEnded(page);
      await page.click('#share');
      await page.waitForFunction(() => document.getElementById('share-link').value !== '', { timeout: 5000 });
      const link = await page.$eval('#share-link', (e) => e.value);
      const packed = (/#design=([A-Za-z0-9_-]+)$/.exec(link) || [])[1];
      const design = packed ? JSON.parse(zlib.inflateRawSync(Buffer.from(packed, 'base64url')).toString('latin1')) : null;
      const full = JSON.parse(fs.readFileSync(path.join(ref, 'design.json'), 'latin1'));
      const bare = Object.assign({}, full);
      delete bare.Written;
      t.check(!!design && JSON.stringify(design) === JSON.stringify(bare) && link.length < 4000,
        'the link holds the design, compressed, without the files it last wrote', `${link.length} characters`);
      await page.close();
      // Another copy of the page, with nothing kept: the link opens the design.
      const other = await openPage(t.browser, link.replace(/^.*\/school\/torvane\//, t.url.replace(/index\.html$/, '')));
      await typeAndSettle(other.page, ['<Enter>']);
      const words = await other.page.evaluate(() => Module.torvane.shownWords.join('\n'));
      const address = await other.page.evaluate(() => location.hash);
      t.check(/2  Age  Age  Integer  Auto/.test(words) && address === '', 'opened, the link starts the run from its design',
        words.slice(0, 300));
      await typeSteps(other.page, LOADED.slice(1));
      await waitEnded(other.page);
      const pas = await download(t, other.page, 'STUDENT.Pas');
      t.check(pas !== null && pas.equals(fs.readFileSync(path.join(ref, 'STUDENT.Pas'))),
        'the program written from the link\'s design equals the typical run\'s');
      await other.page.close();
      await sleep(0);
    },
  },
];
