// The page around the program: the canvas and its scale, key events, the tone, the files written
// and the files a user loads. The program reaches it through Module.torvane (library_torvane.js).
'use strict';
(function () {
  var W = 640, H = 480;
  var FOLDER = '/torvane';
  var STORE = 'torvane.loaded';
  var canvas = document.getElementById('screen');
  var ctx = canvas.getContext('2d', { alpha: false });
  var frame = ctx.createImageData(W, H);
  var framePending = false;
  var status = document.getElementById('status');
  var downloads = document.getElementById('downloads');
  var script = keysInAddress();

  // Files that the program did not write (embedded or loaded), by name: "mtime:size".
  var baseline = {};
  // Download links by file name: { stamp, url, item }.
  var links = {};
  var audio = null, tone = null;
  var keyBuffers = null;

  // The key script of ?keys=SCRIPT, or null. Percent escapes are undone but a '+' stays a '+', so that
  // a hand-typed <Alt+I> means what it says.
  function keysInAddress() {
    var m = /[?&]keys=([^&#]*)/.exec(location.search);
    if (!m) return null;
    try {
      return decodeURIComponent(m[1]);
    } catch (e) {
      return m[1];
    }
  }

  // Whole steps of device pixels, so that every screen pixel is the same square block.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var top = canvas.getBoundingClientRect().top + window.scrollY;
    var room = Math.max(H, (window.innerHeight - top - 8) * ratio);
    var wide = Math.max(W, (document.documentElement.clientWidth - 16) * ratio);
    var scale = Math.max(1, Math.floor(Math.min(wide / W, room / H)));
    canvas.style.width = (W * scale / ratio) + 'px';
    canvas.style.height = (H * scale / ratio) + 'px';
    page.scale = scale;
  }

  function paint() {
    framePending = false;
    ctx.putImageData(frame, 0, 0);
    var now = performance.now();
    if (!page.firstPaintAt) page.firstPaintAt = now;
    remember(page.paints, now);
  }

  // The recent times kept for measurements: a long run keeps no more than these.
  function remember(times, t) {
    times.push(t);
    if (times.length > 600) times.shift();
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

  function showLink(name, now) {
    var entry = links[name];
    if (!entry) {
      var item = document.createElement('li');
      item.appendChild(document.createElement('a'));
      item.appendChild(document.createElement('span'));
      downloads.appendChild(item);
      entry = links[name] = { stamp: '', url: '', item: item };
    }
    if (entry.stamp === now) return;
    var bytes = Module.FS.readFile(FOLDER + '/' + name);
    if (entry.url) URL.revokeObjectURL(entry.url);
    entry.url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    entry.stamp = now;
    var a = entry.item.firstChild;
    a.href = entry.url;
    a.download = name;
    a.textContent = name;
    entry.item.lastChild.textContent = ' (' + bytes.length + ' bytes)';
    document.getElementById('none').hidden = true;
  }

  function startAudio() {
    if (audio || !window.AudioContext) return;
    try { audio = new AudioContext(); } catch (e) { audio = null; }
  }

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
           (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0) |
           (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
  }

  function onKeyDown(e) {
    var t = e.target;
    if (e.isComposing || (t && (t.tagName === 'INPUT' || t.tagName === 'BUTTON'))) return;
    if (!page.running) return;
    if (!keyBuffers) keyBuffers = [Module._malloc(64), Module._malloc(64)];
    Module.stringToUTF8(e.key || '', keyBuffers[0], 64);
    Module.stringToUTF8(e.code || '', keyBuffers[1], 64);
    remember(page.keyTimes, e.timeStamp);
    if (Module._torvane_web_key(keyBuffers[0], keyBuffers[1], modifiers(e))) e.preventDefault();
    if (page.wake) page.wake();
  }

  // A lone Alt would open the browser's menu bar on some systems.
  function onKeyUp(e) {
    if (page.running && e.key === 'Alt') e.preventDefault();
  }

  // The files a user loaded, kept for this tab so that they are there again after a reload:
  // { name: base64 }. A design file (.json) is the one the run starts from.
  function loadedFiles() {
    try {
      return JSON.parse(sessionStorage.getItem(STORE) || '{}');
    } catch (e) {
      return {};
    }
  }
  function isDesign(name) { return /\.json$/i.test(name); }

  // A loaded file replaces the folder's file of the same name in any letter case.
  function putInFolder(name, bytes) {
    folderFiles().forEach(function (other) {
      if (other.toLowerCase() === name.toLowerCase()) Module.FS.unlink(FOLDER + '/' + other);
    });
    Module.FS.writeFile(FOLDER + '/' + name, bytes);
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function showLoaded() {
    var names = Object.keys(loadedFiles());
    document.getElementById('loaded').textContent = names.length ?
      'Loaded into the program\u2019s folder: ' + names.join(', ') + '.' : '';
    document.getElementById('forget').hidden = names.length === 0;
  }

  // Templates and the dictionary are read when they are needed, so they go into the folder at once; a
  // design is read at the start, so the page starts again from it.
  document.getElementById('load').addEventListener('change', function (e) {
    var files = Array.prototype.slice.call(e.target.files);
    if (!page.ready || files.length === 0) return;
    Promise.all(files.map(function (file) {
      return file.arrayBuffer().then(function (data) { return { name: file.name, bytes: new Uint8Array(data) }; });
    })).then(function (read) {
      var kept = loadedFiles();
      var restart = false;
      read.forEach(function (f) {
        if (isDesign(f.name)) {
          Object.keys(kept).forEach(function (name) { if (isDesign(name)) delete kept[name]; });
          restart = true;
        } else {
          putInFolder(f.name, f.bytes);
          baseline[f.name] = stamp(FOLDER + '/' + f.name);
        }
        kept[f.name] = toBase64(f.bytes);
      });
      try {
        sessionStorage.setItem(STORE, JSON.stringify(kept));
      } catch (err) {
        // Too large to keep for the tab: a template still serves this run, a design cannot.
        status.textContent = 'The loaded files are too large to keep: ' + err;
        restart = false;
      }
      e.target.value = '';
      if (restart) {
        location.reload();
        return;
      }
      showLoaded();
      canvas.focus();
    });
  });

  document.getElementById('forget').addEventListener('click', function () {
    sessionStorage.removeItem(STORE);
    location.reload();
  });

  var page = {
    scale: 1,
    ready: false,
    running: false,
    wake: null,
    snaps: {},
    firstPaintAt: 0,
    paints: [],
    keyTimes: [],
    tones: [],  // every tone started: "square 100"
    present: function (rgba) {
      frame.data.set(rgba);
      if (!framePending) {
        framePending = true;
        requestAnimationFrame(paint);
      }
    },
    // Asks for snap(name) once the program has taken the next key press and looks for another key
    // (for tests that type real keys, as the key script's <snap NAME> does).
    snapAfterNextKey: function (name) {
      var buffer = Module._malloc(256);
      Module.stringToUTF8(name, buffer, 256);
      Module._torvane_web_snap(buffer);
      Module._free(buffer);
    },
    // The picture as the canvas holds it, at once.
    snap: function (name) {
      ctx.putImageData(frame, 0, 0);
      page.snaps[name] = ctx.getImageData(0, 0, W, H);
    },
    sound: function (hz) {
      if (tone) {
        tone.stop();
        tone = null;
      }
      if (hz <= 0) return;
      // Made at the first beep, not the first key: making one takes long enough to delay a frame, and
      // once the user has typed, the browser lets the page play.
      startAudio();
      if (!audio) return;
      var gain = audio.createGain();
      gain.gain.value = 0.05;
      gain.connect(audio.destination);
      tone = audio.createOscillator();
      tone.type = 'square';
      tone.frequency.value = hz;
      tone.connect(gain);
      tone.start();
      page.tones.push(tone.type + ' ' + hz);
    },
    sounding: function () { return tone !== null; },
    files: function () {
      folderFiles().forEach(function (name) {
        var now = stamp(FOLDER + '/' + name);
        if (baseline[name] !== now) showLink(name, now);
      });
    },
    ended: function () {
      page.running = false;
      page.files();
      status.textContent += (status.textContent ? ' ' : '') +
        'The program has ended. Reload the page to design another program.';
    },
  };

  // A line for the user in the status, after what it says already.
  function say(text) {
    status.textContent = (status.textContent === 'Loading\u2026' ? '' : status.textContent + ' ') + text;
  }

  var args = script !== null ? ['-k', script] : [];
  var design = Object.keys(loadedFiles()).filter(isDesign)[0];
  if (design) args.push(design);

  window.Module = {
    arguments: args,
    torvane: page,
    // What the program says on standard output (what became of a source the user changed) and on
    // standard error (a refused design file or key script) is for the user.
    print: function (text) {
      console.log(text);
      say(text + '.');
    },
    printErr: function (text) {
      console.warn(text);
      say(text);
    },
    onRuntimeInitialized: function () {
      var kept = loadedFiles();
      Object.keys(kept).forEach(function (name) { putInFolder(name, fromBase64(kept[name])); });
      folderFiles().forEach(function (name) { baseline[name] = stamp(FOLDER + '/' + name); });
      showLoaded();
      page.ready = true;
      page.running = true;
      if (status.textContent === 'Loading\u2026') status.textContent = '';
    },
  };

  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  window.addEventListener('resize', fit);
  fit();
})();
