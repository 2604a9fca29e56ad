// The files around the program: the folder it works in, the files a user loads into it (checked
// before anything is replaced), the files it writes as download links, and the work kept in the
// origin's storage as it changes, so that a reload, a closed tab or browser, or a crash loses no work.
// Used by page.js; the storage is store.js's, the zip archive zip.js's.
'use strict';
window.TorvaneFiles = function (env) {
  var FOLDER = '/torvane';
  var CHECKED = '/tmp/torvane-check.json';
  var DEFAULT_DESIGN = 'design.json';  // the design file of a run that was given none
  var LARGEST = 32 << 20;  // a loaded file larger than this is not taken: the program's memory has a cap

  var store = window.TorvaneStore();
  var programList = document.getElementById('program-list');
  var otherList = document.getElementById('other-list');
  var input = document.getElementById('load');
  var forget = document.getElementById('forget');
  // Files that the program did not write (embedded or loaded), by name: "mtime:size".
  var baseline = {};
  // Download links by file name: { stamp, url, item, text, bytes }.
  var links = {};
  // This run's design: its file's name, its text now, the digest of its text when last saved
  // (downloaded or written back; null until the run starts), the phase, the text typed into a field and
  // not yet taken, and whether the run has ended.
  var work = null;
  var runId = Date.now().toString(36) + Math.random().toString(36).slice(2, 8);
  var leaving = false;  // the page reloads on purpose: nothing to ask
  var unkept = '';      // what the storage refused last, said once until it keeps again

  function isDesign(name) { return /\.json$/i.test(name); }
  // The program's own files (the source, its unit, the design) before the intermediate ones.
  function rank(name) {
    return isDesign(name) ? 2 : /^torvanerecords\.pas$/i.test(name) ? 1 : /\.pas$/i.test(name) ? 0 : 3;
  }

  // Design files are JSON with every byte above 0x7F escaped, so a byte is a character.
  function textOf(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return text;
  }
  function bytesOf(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xFF;
    return bytes;
  }
  // A digest of a text: enough to tell whether the design is still as it was saved.
  function digest(text) {
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
    return (h >>> 0).toString(16) + ':' + text.length;
  }

  function stamp(path) {
    var st = Module.FS.stat(path);
    return st.mtime.getTime() + ':' + st.size;
  }
  function folderFiles() {
    return Module.FS.readdir(FOLDER).filter(function (name) {
      return name !== '.' && name !== '..' && Module.FS.isFile(Module.FS.stat(FOLDER + '/' + name).mode);
    });
  }
  // A loaded file replaces the folder's file of the same name in any letter case.
  function putInFolder(name, bytes) {
    folderFiles().forEach(function (other) {
      if (other.toLowerCase() === name.toLowerCase()) Module.FS.unlink(FOLDER + '/' + other);
    });
    Module.FS.writeFile(FOLDER + '/' + name, bytes);
    baseline[name] = stamp(FOLDER + '/' + name);
  }

  // Why the program would refuse the design file bytes, or '' when it would start from it.
  function check(bytes) {
    Module.FS.writeFile(CHECKED, bytes);
    var buffer = Module._malloc(64);
    Module.stringToUTF8(CHECKED, buffer, 64);
    var why = Module.UTF8ToString(Module._torvane_web_check_design(buffer));
    Module._free(buffer);
    Module.FS.unlink(CHECKED);
    return why;
  }

  function dirty() {
    return !!work && !work.ended && work.saved !== null && work.text !== null && (digest(work.text) !== work.saved || !!work.typing);
  }

  // A link that downloads the design as it is now.
  function designLink(label) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytesOf(work.text)], { type: 'application/octet-stream' }));
    a.download = work.name;
    a.textContent = label || 'Download the design so far (' + work.name + ')';
    a.addEventListener('click', function () { saved(work.text); });
    return a;
  }

  // Tells what the storage did not keep, with the design so far for download; once, until it keeps again.
  function notKept(what, why) {
    if (unkept === what) return;
    unkept = what;
    env.warn(what + ' was not kept by the browser (' + why + '): it is lost when this page is closed unless ' +
      'you download it.', work && work.text !== null ? designLink() : null);
  }
  function saveWork() {
    if (!work || work.text === null) return;
    var why = store.putWork(runId, {
      name: work.name, text: work.text, saved: work.saved, phase: work.phase, typing: work.typing,
      dirty: dirty(), at: Date.now(),
    });
    if (why) {
      notKept('The design you are working on', why);
    } else if (unkept) {
      unkept = '';
      env.warn('');
    }
  }
  // What a user saved: a downloaded file that holds the design as it is now.
  function saved(text) {
    if (work && text === work.text) {
      work.saved = digest(text);
      saveWork();
      showKept();
    }
  }

  function showLink(name, now) {
    var entry = links[name];
    if (!entry) {
      var item = document.createElement('li');
      var a = document.createElement('a');
      var view = document.createElement('button');
      view.type = 'button';
      view.className = 'view';
      view.textContent = 'View';
      view.setAttribute('aria-label', 'View ' + name);
      item.appendChild(a);
      item.appendChild(document.createElement('span'));
      item.appendChild(view);
      entry = links[name] = { stamp: '', url: '', item: item, text: '', bytes: null };
      a.addEventListener('click', function () { if (isDesign(name)) saved(entry.text); });
      view.addEventListener('click', function () { env.view(name, textOf(entry.bytes)); });
      var list = rank(name) < 3 ? programList : otherList;
      var after = Array.prototype.filter.call(list.children, function (li) {
        var other = li.firstChild.download;
        return rank(other) > rank(name) || (rank(other) === rank(name) && other.toLowerCase() > name.toLowerCase());
      })[0];
      list.insertBefore(item, after || null);
    }
    if (entry.stamp === now) return;
    var bytes = Module.FS.readFile(FOLDER + '/' + name);
    if (entry.url) URL.revokeObjectURL(entry.url);
    entry.url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    entry.stamp = now;
    entry.bytes = bytes;
    entry.text = isDesign(name) ? textOf(bytes) : '';
    var link = entry.item.firstChild;
    link.href = entry.url;
    link.download = name;
    link.textContent = name;
    entry.item.childNodes[1].textContent = ' (' + bytes.length.toLocaleString('en') + ' bytes) ';
    document.getElementById('none').hidden = true;
    document.getElementById('other-title').hidden = otherList.children.length === 0;
    document.getElementById('all').hidden = false;
  }

  function showKept() {
    var names = store.fileNames();
    var design = store.design();
    if (design) names.unshift(design.name + ' (the design the program starts from)');
    document.getElementById('loaded').textContent = names.length ?
      'Kept by this browser for this page, in the program\u2019s folder: ' + names.join(', ') + '.' : '';
    forget.hidden = names.length === 0 && !dirty();
  }

  function restart() {
    leaving = true;
    location.reload();
  }

  // Does go at once or, when the run under way has changes that were not downloaded, once the user has
  // said so to the question what (with label on its button).
  function askFirst(what, label, go) {
    if (!env.running() || !dirty()) {
      go();
      return;
    }
    env.ask(what + ' The design you are working on has changes that you have not downloaded; they are ' +
      'lost unless you download them first.', [
      { key: 'go', label: label },
      { key: 'stay', label: 'Go on with this design' },
    ], designLink()).then(function (answer) {
      if (answer === 'go') go();
      else env.focusScreen();
    });
  }

  // The run starts again from the design file f ({ name, bytes }), which the program accepts; the
  // run under way is asked about first when it holds changes not saved.
  function replaceDesign(f) {
    var go = function () {
      var why = store.putDesign({ name: f.name, text: textOf(f.bytes) });
      if (why) {
        env.say(f.name + ' was not loaded: the browser did not keep it (' + why + '), so the program does not ' +
          'use it. Nothing was changed.');
        env.focusScreen();
        return;
      }
      store.dropWork(runId);
      work = null;
      restart();
    };
    askFirst('Start again from ' + f.name + '?', 'Start from ' + f.name, go);
  }

  // The files a user chose: templates, the dictionary and other files go into the folder at once (they
  // are read when they are needed) and are kept; a design file is checked first, and the run starts
  // again from it.
  function load(files) {
    return Promise.all(files.map(function (file) {
      if (file.size > LARGEST) return Promise.resolve({ name: file.name, bytes: null, size: file.size });
      return file.arrayBuffer().then(function (data) { return { name: file.name, bytes: new Uint8Array(data) }; });
    })).then(function (chosen) {
      var said = [];
      var design = null;
      var keeping = [];
      chosen.forEach(function (f) {
        if (!f.bytes) {
          said.push(f.name + ' (' + f.size.toLocaleString('en') + ' bytes) was not loaded: it is larger than the ' +
            '32 MiB that the page takes for a file.');
          return;
        }
        if (isDesign(f.name)) {
          var why = check(f.bytes);
          if (why) said.push(f.name + ' was not loaded: ' + why + '. Nothing was changed' +
            (env.running() ? ': your run goes on.' : '.'));
          else if (design) said.push(f.name + ' was not loaded: load one design file at a time.');
          else design = f;
          return;
        }
        putInFolder(f.name, f.bytes);
        keeping.push(store.putFile(f.name, f.bytes).then(function (why) {
          if (why) said.push(f.name + ' is in the program\u2019s folder for this run, but the browser did not keep ' +
            'it (' + why + '): load it again when you come back.');
        }));
      });
      return Promise.all(keeping).then(function () {
        showKept();
        env.say(said.join(' '));
        if (design) replaceDesign(design);
        else env.focusScreen();
      });
    });
  }

  input.addEventListener('change', function () {
    var files = Array.prototype.slice.call(input.files);
    input.value = '';
    if (files.length > 0 && !env.started()) env.say('Nothing was loaded: the program has not started yet.');
    if (files.length === 0 || !env.started()) {
      env.focusScreen();
      return;
    }
    load(files);
  });
  input.addEventListener('cancel', function () { env.focusScreen(); });

  forget.addEventListener('click', function () {
    var go = function () {
      store.forget().then(function () {
        work = null;
        restart();
      });
    };
    askFirst('Start afresh, from the built-in design?', 'Start afresh', go);
  });

  window.addEventListener('beforeunload', function (e) {
    if (leaving || !dirty()) return;
    e.preventDefault();
    e.returnValue = '';
  });

  // The design in the address (#design=..., a link to a design), or null.
  function linkedDesign() {
    var m = /^#(?:.*&)?design=([^&]*)/.exec(location.hash);
    if (!m) return Promise.resolve(null);
    history.replaceState(null, '', location.pathname + location.search);
    return window.TorvaneZip.inflateLink(m[1]).then(function (bytes) {
      var why = check(bytes);
      if (!why) return { name: DEFAULT_DESIGN, bytes: bytes };
      env.say('The design in the link was not loaded: ' + why + '.');
      return null;
    }, function () {
      env.say('The design in the link was not loaded: the link is not whole (copy all of it).');
      return null;
    });
  }

  return {
    // Puts the kept files into the folder and, when a run was left with changes not saved, asks whether
    // to go on from there. Resolves with { design, phase }: the design file the run starts from (null:
    // the built-in design) and the phase it starts at.
    prepare: function () {
      return Promise.all([store.open(), linkedDesign()]).then(function (got) {
        var files = got[0], linked = got[1];
        Object.keys(files).forEach(function (name) { putInFolder(name, files[name]); });
        folderFiles().forEach(function (name) { baseline[name] = stamp(FOLDER + '/' + name); });
        var kept = store.design();
        if (linked) {
          var why = store.putDesign({ name: linked.name, text: textOf(linked.bytes) });
          if (why) env.say('The design in the link is used for this run, but the browser did not keep it (' + why + ').');
          kept = { name: linked.name, text: textOf(linked.bytes) };
        }
        if (kept) putInFolder(kept.name, bytesOf(kept.text));
        var design = kept ? kept.name : null;
        var left = store.leftWork(runId);
        var start = function (from, phase) {
          work = { name: design || DEFAULT_DESIGN, text: null, saved: from ? from.saved : null, phase: 0,
            typing: '', ended: false };
          showKept();
          return { design: design, phase: phase };
        };
        // A page told what to type (?keys=) does what it is told; a run left waits for a page that is not.
        if (!left || env.scripted) return start(null, 1);
        var typed = left.work.typing ? ' You had typed \u201c' + left.work.typing + '\u201d into a field without ' +
          'Enter: type it again there.' : '';
        return env.ask('A run was left before its design was saved: the page was reloaded or closed, or the ' +
          'browser or tab crashed. Its design is kept.' + typed, [
          { key: 'on', label: 'Go on from where you were' },
          { key: 'afresh', label: linked ? 'Start from the design in the link' :
            design ? 'Start from ' + design + ' as it was kept' : 'Start from the beginning' },
        ]).then(function (answer) {
          store.dropWork(left.id);
          if (answer !== 'on') return start(null, 1);
          design = left.work.name;
          putInFolder(design, bytesOf(left.work.text));
          var phase = Math.min(Math.max(left.work.phase || 1, 1), 5);
          var s = start(left.work, phase);
          work.text = left.work.text;
          saveWork();
          return s;
        });
      });
    },
    // The program's design as its file would hold it: at the start, and after each change.
    design: function (text, atStart) {
      work.text = text;
      if (atStart && work.saved === null) work.saved = digest(text);
      saveWork();
      showKept();
    },
    phase: function (phase) {
      if (!work) return;
      work.phase = phase;
      saveWork();
    },
    // The text typed into a field and not yet taken: work too.
    typing: function (text) {
      if (!work) return;
      work.typing = text;
      saveWork();
      showKept();
    },
    // Offers every file of the folder that the program wrote or changed.
    listWritten: function () {
      folderFiles().forEach(function (name) {
        var now = stamp(FOLDER + '/' + name);
        if (baseline[name] !== now) showLink(name, now);
      });
    },
    // The files written, for the zip archive: [{ name, bytes, time }] in the order they are listed.
    written: function () {
      return Array.prototype.map.call(document.querySelectorAll('#downloads a'), function (a) {
        return { name: a.download, bytes: links[a.download].bytes, time: Module.FS.stat(FOLDER + '/' + a.download).mtime };
      });
    },
    // The design as it is now, or null before the run starts.
    designText: function () { return work && work.text; },
    // The run is over. A design the program refused is dropped; one written back is the design from
    // now on. Returns what to tell the user.
    ended: function (refused) {
      if (refused) {
        var name = store.design() && store.design().name;
        store.dropDesign();
        store.dropWork(runId);
        work = null;
        showKept();
        return (name ? name + ' was not kept: load another design file, or reload the page to start from ' +
          'the beginning.' : 'Reload the page to start again.');
      }
      var path = FOLDER + '/' + work.name;
      if (!Module.FS.analyzePath(path).exists) return 'The program has ended. Reload the page to start again.';
      var text = textOf(Module.FS.readFile(path));
      work.text = text;
      work.typing = '';
      var why = store.putDesign({ name: work.name, text: text });
      if (why) {
        saveWork();
        notKept(work.name, why);
        return 'The program has ended. Its design, ' + work.name + ', was not kept: download it to go on ' +
          'another day.';
      }
      work.saved = digest(text);
      work.ended = true;
      store.dropWork(runId);
      showKept();
      return 'The program has ended. Its design, ' + work.name + ', is kept by this browser: load the page ' +
        'again to go on designing from it, or \u201cStart afresh\u201d for a new one.';
    },
    dirty: dirty,
  };
};
