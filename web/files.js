// The files around the program: the folder it works in, the files a user loads into it (checked
// before anything is replaced), the files it writes as download links, and the tab's copy of the design,
// kept as it changes, so that a reload, a closed tab or a crash loses no work. Used by page.js.
'use strict';
window.TorvaneFiles = function (env) {
  var FOLDER = '/torvane';
  var KEPT = 'torvane.loaded';  // { name: base64 }: the files loaded, with the tab's design among them
  var WORK = 'torvane.work';    // { name, text, saved, ended }: the run's design as it changes
  var CHECKED = '/tmp/torvane-check.json';
  var DEFAULT_DESIGN = 'design.json';  // the design file of a run that was given none

  var downloads = document.getElementById('downloads');
  var input = document.getElementById('load');
  var forget = document.getElementById('forget');
  // Files that the program did not write (embedded or loaded), by name: "mtime:size".
  var baseline = {};
  // Download links by file name: { stamp, url, item, text }.
  var links = {};
  // This run's design: its file's name, its text now, its text when last saved (downloaded or written
  // back; null until the run starts), and whether the run has ended.
  var work = null;
  var leaving = false;  // the page reloads on purpose: nothing to ask

  function read(key, fallback) {
    try {
      return JSON.parse(sessionStorage.getItem(key)) || fallback;
    } catch (e) {
      return fallback;
    }
  }
  function kept() { return read(KEPT, {}); }
  // False when the browser will not keep that much for the tab.
  function keep(files) {
    try {
      sessionStorage.setItem(KEPT, JSON.stringify(files));
      return true;
    } catch (e) {
      return false;
    }
  }
  function saveWork() {
    try {
      if (work) sessionStorage.setItem(WORK, JSON.stringify(work));
      else sessionStorage.removeItem(WORK);
    } catch (e) {
      // A design is a few kilobytes: only a store already full of loaded files refuses it.
    }
  }
  function isDesign(name) { return /\.json$/i.test(name); }
  function keptDesign(files) { return Object.keys(files).filter(isDesign)[0] || null; }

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
  function toBase64(bytes) { return btoa(textOf(bytes)); }
  function fromBase64(text) { return bytesOf(atob(text)); }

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

  function dirty() { return !!work && !work.ended && work.saved !== null && work.text !== work.saved; }
  // What a user saved: a downloaded file that holds the design as it is now.
  function saved(text) {
    if (work && text === work.text) {
      work.saved = text;
      saveWork();
    }
  }

  function showLink(name, now) {
    var entry = links[name];
    if (!entry) {
      var item = document.createElement('li');
      var a = document.createElement('a');
      item.appendChild(a);
      item.appendChild(document.createElement('span'));
      downloads.appendChild(item);
      entry = links[name] = { stamp: '', url: '', item: item, text: '' };
      a.addEventListener('click', function () { if (isDesign(name)) saved(entry.text); });
    }
    if (entry.stamp === now) return;
    var bytes = Module.FS.readFile(FOLDER + '/' + name);
    if (entry.url) URL.revokeObjectURL(entry.url);
    entry.url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    entry.stamp = now;
    entry.text = isDesign(name) ? textOf(bytes) : '';
    var link = entry.item.firstChild;
    link.href = entry.url;
    link.download = name;
    link.textContent = name;
    entry.item.lastChild.textContent = ' (' + bytes.length.toLocaleString('en') + ' bytes)';
    document.getElementById('none').hidden = true;
  }

  function showKept() {
    var files = kept();
    var names = Object.keys(files).map(function (name) {
      return isDesign(name) ? name + ' (the design the program starts from)' : name;
    });
    document.getElementById('loaded').textContent = names.length ?
      'Kept for this tab, in the program\u2019s folder: ' + names.join(', ') + '.' : '';
    forget.hidden = names.length === 0 && !dirty();
  }

  // A link that downloads the design as it is now, for a question that would replace it.
  function designLink() {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytesOf(work.text)], { type: 'application/octet-stream' }));
    a.download = work.name;
    a.textContent = 'Download the design so far (' + work.name + ')';
    a.addEventListener('click', function () { saved(work.text); });
    return a;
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
      var files = kept();
      var old = keptDesign(files);
      if (old) delete files[old];
      files[f.name] = toBase64(f.bytes);
      if (!keep(files)) {
        env.say(f.name + ' was not loaded: the browser will not keep that much for this tab, so the program ' +
          'does not use it. Nothing was changed.');
        env.focusScreen();
        return;
      }
      work = null;
      saveWork();
      restart();
    };
    askFirst('Start again from ' + f.name + '?', 'Start from ' + f.name, go);
  }

  // The files a user chose: templates, the dictionary and other files go into the folder at once (they
  // are read when they are needed) and are kept for the tab; a design file is checked first, and the
  // run starts again from it.
  function load(files) {
    return Promise.all(files.map(function (file) {
      return file.arrayBuffer().then(function (data) { return { name: file.name, bytes: new Uint8Array(data) }; });
    })).then(function (chosen) {
      var said = [];
      var design = null;
      chosen.forEach(function (f) {
        if (isDesign(f.name)) {
          var why = check(f.bytes);
          if (why) said.push(f.name + ' was not loaded: ' + why + '. Nothing was changed' +
            (env.running() ? ': your run goes on.' : '.'));
          else if (design) said.push(f.name + ' was not loaded: load one design file at a time.');
          else design = f;
          return;
        }
        var all = kept();
        all[f.name] = toBase64(f.bytes);
        if (!keep(all)) {
          said.push(f.name + ' (' + f.bytes.length.toLocaleString('en') + ' bytes) was not loaded: the browser ' +
            'will not keep that much for this tab, so the program does not use it.');
          return;
        }
        putInFolder(f.name, f.bytes);
      });
      showKept();
      env.say(said.join(' '));
      if (design) replaceDesign(design);
      else env.focusScreen();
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
      sessionStorage.removeItem(KEPT);
      work = null;
      saveWork();
      restart();
    };
    askFirst('Start afresh, from the built-in design?', 'Start afresh', go);
  });

  window.addEventListener('beforeunload', function (e) {
    if (leaving || !dirty()) return;
    e.preventDefault();
    e.returnValue = '';
  });

  return {
    // Puts the kept files into the folder and, when the tab's last run was left with changes not
    // saved, asks whether to go on from there. Resolves with the design file the run starts from (null:
    // none, the built-in design).
    prepare: function () {
      var files = kept();
      Object.keys(files).forEach(function (name) { putInFolder(name, fromBase64(files[name])); });
      folderFiles().forEach(function (name) { baseline[name] = stamp(FOLDER + '/' + name); });
      var design = keptDesign(files);
      var left = read(WORK, null);
      var start = function (recovered) {
        work = { name: design || DEFAULT_DESIGN, text: null, saved: recovered ? left.saved : null, ended: false };
        showKept();
        return design;
      };
      if (!left || left.ended || left.saved === null || left.text === left.saved) return Promise.resolve(start(false));
      // Gone on with once already: the kept design is where the user was.
      if (design === left.name && files[design] === toBase64(bytesOf(left.text))) return Promise.resolve(start(true));
      return env.ask('The last run in this tab was left before its design was saved: the page was reloaded ' +
        'or closed, or the tab crashed. Its design is kept.', [
        { key: 'on', label: 'Go on from where you were' },
        { key: 'afresh', label: design ? 'Start from ' + design + ' as it was loaded' : 'Start from the beginning' },
      ]).then(function (answer) {
        if (answer !== 'on') return start(false);
        var bytes = bytesOf(left.text);
        delete files[design];
        files[left.name] = toBase64(bytes);
        keep(files);
        putInFolder(left.name, bytes);
        design = left.name;
        return start(true);
      });
    },
    // The program's design as its file would hold it: at the start, and after each change.
    design: function (text, atStart) {
      work.text = text;
      if (atStart && work.saved === null) work.saved = text;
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
    // The run is over. A design the program refused is dropped; one written back is the tab's design
    // from now on. Returns what to tell the user.
    ended: function (refused) {
      var files = kept();
      if (refused) {
        var name = keptDesign(files);
        if (name) {
          delete files[name];
          keep(files);
        }
        work = null;
        saveWork();
        showKept();
        return (name ? name + ' was not kept: load another design file, or reload the page to start from ' +
          'the beginning.' : 'Reload the page to start again.');
      }
      var path = FOLDER + '/' + work.name;
      if (!Module.FS.analyzePath(path).exists) return 'The program has ended. Reload the page to start again.';
      var bytes = Module.FS.readFile(path);
      var old = keptDesign(files);
      if (old && old !== work.name) delete files[old];
      files[work.name] = toBase64(bytes);
      keep(files);
      work.text = work.saved = textOf(bytes);
      work.ended = true;
      saveWork();
      showKept();
      return 'The program has ended. Its design, ' + work.name + ', is kept for this tab: reload the page to ' +
        'go on designing from it, or \u201cStart afresh\u201d for a new one.';
    },
    dirty: dirty,
  };
};
