// The page around the program: what it needs of the browser, the canvas and its scale, the keys and
// the way out of them, the tone, the words of the screen for a screen reader, the key help of each
// step, the questions the page asks, and the start of the program. The program reaches it through
// Module.torvane (library_torvane.js); its files are files.js's.
'use strict';
(function () {
  var W = 640, H = 480;
  var MARGIN = 8;  // CSS pixels kept free around the picture
  var canvas = document.getElementById('screen');
  var ctx = canvas.getContext('2d', { alpha: false });
  var frame = ctx.createImageData(W, H);
  var dirtyBoxes = [];  // [x0, y0, x1, y1] of frame not painted yet
  var framePending = false;
  var status = document.getElementById('status');
  var notice = document.getElementById('notice');
  var stage = document.getElementById('stage');
  var side = document.getElementById('side');
  var zoomButton = document.getElementById('zoom');
  var fullButton = document.getElementById('full');
  var words = document.getElementById('words');
  var askBox = document.getElementById('ask');
  var warning = document.getElementById('warn');
  var script = keysInAddress();
  var audio = null, tone = null;
  var keyBuffers = null;
  var zoomed = false;  // the page's text set aside for a larger picture
  // The key help of each phase (0: the check of the files, 6: the source being written).
  var KEYS = [
    'Any key goes on from the check of the program\u2019s files; each step then shows its keys, and Esc ends the program.',
    'Alt+I adds a field, Alt+K marks the search key, Up and Down choose a field, Del deletes it, Alt+N goes on to ' +
      'the next step; Esc ends the program.',
    'Left and Right choose how the records are kept, Enter selects it, Alt+N goes on to the next step; Esc ends ' +
      'the program.',
    'The arrows choose a part of the program, Space selects or unselects it, Alt+N goes on to the next step; Esc ' +
      'ends the program.',
    'The arrows choose an item of the main menu, Space changes it, Alt+N goes on to the summary; Esc ends the ' +
      'program.',
    'The arrows choose an option and Enter selects it: \u201cGive me Source Code Now\u201d writes the program, ' +
      'the others open a step to change (Esc there comes back here); Esc here ends the program.',
    'Type the program\u2019s name and Enter: the program then writes its source.',
  ];

  // The status says text, in place of what it said.
  function say(text) { status.textContent = text; }
  // The status says text after what it says already.
  function sayMore(text) {
    status.textContent = (status.textContent === 'Loading\u2026' || !status.textContent ? '' :
      status.textContent + ' ') + text;
  }
  // A warning beside the screen (what the browser did not keep), with extra (a link) after it.
  function warn(text, extra) {
    warning.textContent = text;
    if (extra) {
      warning.appendChild(document.createTextNode(' '));
      warning.appendChild(extra);
    }
    warning.hidden = !text;
  }
  function tell(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  // A browser without WebAssembly gets a sentence instead of a black box.
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    tell('This browser cannot run Torvane: the program needs WebAssembly, which this browser lacks or has ' +
      'turned off. Any Chrome, Edge, Firefox or Safari of the last five years has it.');
    stage.hidden = true;
    return;
  }

  // The key script of ?keys=SCRIPT or #keys=SCRIPT (for a script longer than a server takes in an
  // address), or null. Percent escapes are undone but a '+' stays a '+', so that a hand-typed <Alt+I>
  // means what it says.
  function keysInAddress() {
    var m = /[?&]keys=([^&#]*)/.exec(location.search) || /^#(?:.*&)?keys=([^&]*)/.exec(location.hash);
    if (!m) return null;
    try {
      return decodeURIComponent(m[1]);
    } catch (e) {
      return m[1];
    }
  }

  // The canvas's top in the page, with the page's text shown or set aside.
  function canvasTop(aside) {
    document.body.classList.toggle('zoomed', aside);
    var top = canvas.getBoundingClientRect().top + window.scrollY;
    document.body.classList.toggle('zoomed', zoomed);
    return top;
  }

  // Whole steps of device pixels below the page's text, so that every screen pixel is the same square
  // block (never less than 1). Where the picture fitted to the window with the text set aside is larger
  // (crisp at any scale), or 1 does not fit even below the text, the zoom button offers that.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    // The room for the picture below the page's text, or with the text set aside (and no margin).
    var room = function (top, margin) {
      return { w: document.documentElement.clientWidth - 2 * margin, h: window.innerHeight - top - margin };
    };
    var whole = function (r) { return Math.floor(Math.min(r.w * ratio / W, r.h * ratio / H)); };
    var normal = whole(room(canvasTop(false), MARGIN));
    var asideRoom = room(canvasTop(true), 0);
    var f = Math.min(asideRoom.w / W, asideRoom.h / H);  // CSS pixels a screen pixel, fitted
    var offer = f * ratio > Math.max(normal, 1) + 0.01 || normal < 1;
    if (!offer) zoomed = false;
    document.body.classList.toggle('zoomed', zoomed);
    var width, height;
    if (zoomed) {
      width = W * f;
      height = H * f;
      page.scale = f * ratio;
    } else {
      page.scale = Math.max(1, normal);
      width = W * page.scale / ratio;
      height = H * page.scale / ratio;
    }
    // Smaller than 1x is smoothed, which keeps its text readable; any larger scale stays crisp.
    canvas.classList.toggle('smooth', page.scale < 1);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    zoomButton.hidden = !offer && !zoomed;
    zoomButton.setAttribute('aria-pressed', zoomed ? 'true' : 'false');
    zoomButton.textContent = zoomed ? 'The page\u2019s text back' : 'Fit the picture to the window, the page\u2019s text set aside';
    fullButton.hidden = !document.fullscreenEnabled || !canvas.requestFullscreen;
  }

  // Scrolls the canvas into view, its top first when it is taller than the window.
  function showScreen() {
    var r = canvas.getBoundingClientRect();
    if (r.top < 0 || r.bottom > window.innerHeight) window.scrollBy(0, r.bottom - r.top > window.innerHeight ? r.top : r.bottom - window.innerHeight);
  }
  function focusScreen() {
    if (stage.hidden || !askBox.hidden) return;
    canvas.focus({ preventScroll: true });
    showScreen();
  }

  // Keeps box to paint; many (a tab in the background paints nothing) become the one that holds them all.
  function damage(box) {
    dirtyBoxes.push(box);
    if (dirtyBoxes.length <= 16) return;
    var all = [W, H, 0, 0];
    dirtyBoxes.forEach(function (b) {
      all = [Math.min(all[0], b[0]), Math.min(all[1], b[1]), Math.max(all[2], b[2]), Math.max(all[3], b[3])];
    });
    dirtyBoxes = [all];
  }

  function paint() {
    framePending = false;
    dirtyBoxes.forEach(function (b) { ctx.putImageData(frame, 0, 0, b[0], b[1], b[2] - b[0], b[3] - b[1]); });
    dirtyBoxes = [];
    var now = performance.now();
    if (!page.firstPaintAt) page.firstPaintAt = now;
    remember(page.paints, now);
  }

  // The recent times kept for measurements: a long run keeps no more than these.
  function remember(times, t) {
    times.push(t);
    if (times.length > 600) times.shift();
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

  // The program's keys are those typed on the canvas, or on the page with nothing else focused.
  function forProgram(e) {
    var t = e.target;
    return page.running && !e.isComposing && askBox.hidden &&
      (t === canvas || t === document.body || t === document.documentElement);
  }

  function onKeyDown(e) {
    if (!forProgram(e)) return;
    // Tab is the program's; Shift+Tab, which it does not read, is the way out to the page's controls.
    if (e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      var first = side.querySelector('button:not([hidden]), a[href], input');
      if (first) {
        e.preventDefault();
        first.focus();
      }
      return;
    }
    if (e.target !== canvas) focusScreen();
    if (!keyBuffers) keyBuffers = [Module._malloc(64), Module._malloc(64)];
    Module.stringToUTF8(e.key || '', keyBuffers[0], 64);
    Module.stringToUTF8(e.code || '', keyBuffers[1], 64);
    remember(page.keyTimes, e.timeStamp);
    if (Module._torvane_web_key(keyBuffers[0], keyBuffers[1], modifiers(e))) e.preventDefault();
    if (page.wake) page.wake();
  }

  // A lone Alt would open the browser's menu bar on some systems.
  function onKeyUp(e) {
    if (forProgram(e) && e.key === 'Alt') e.preventDefault();
  }

  // Shows text with one button per answer (the first focused; Esc gives the last) and extra beside
  // them; resolves with the chosen answer's key. The program waits meanwhile.
  function ask(text, answers, extra) {
    var box = askBox;
    var row = document.getElementById('ask-answers');
    document.getElementById('ask-text').textContent = text;
    row.textContent = '';
    return new Promise(function (resolve) {
      var done = function (key) {
        box.hidden = true;
        box.removeEventListener('keydown', onEsc);
        fit();
        resolve(key);
      };
      // Esc gives the last answer; Tab and Shift+Tab go round the box's own controls.
      var onEsc = function (e) {
        if (e.key === 'Tab') {
          var all = Array.prototype.slice.call(box.querySelectorAll('button, a[href]'));
          var at = all.indexOf(document.activeElement);
          e.preventDefault();
          all[(at + (e.shiftKey ? all.length - 1 : 1)) % all.length].focus();
          return;
        }
        if (e.key !== 'Escape') return;
        e.preventDefault();
        done(answers[answers.length - 1].key);
      };
      answers.forEach(function (answer) {
        var b = document.createElement('button');
        b.type = 'button';
        b.textContent = answer.label;
        b.addEventListener('click', function () { done(answer.key); });
        row.appendChild(b);
      });
      if (extra) row.appendChild(extra);
      box.addEventListener('keydown', onEsc);
      box.hidden = false;
      fit();
      row.firstChild.focus();
    });
  }

  var page = {
    scale: 1,
    ready: false,    // the program has been started
    running: false,  // ... and has not ended
    wake: null,
    snaps: {},
    firstPaintAt: 0,
    paints: [],
    keyTimes: [],
    tones: [],  // every tone started: "square 100"
    // Copies the boxes ([x0, y0, x1, y1] in fours) of the screen as canvas pixels at heap[base] into the
    // frame, to be painted at the next animation frame.
    present: function (heap, base, boxes) {
      var data = frame.data;
      for (var i = 0; i < boxes.length; i += 4) {
        var x0 = boxes[i], y0 = boxes[i + 1], x1 = boxes[i + 2], y1 = boxes[i + 3];
        for (var y = y0; y < y1; y++) {
          var at = 4 * (y * W + x0);
          data.set(heap.subarray(base + at, base + 4 * (y * W + x1)), at);
        }
        damage([x0, y0, x1, y1]);
      }
      if (!framePending) {
        framePending = true;
        requestAnimationFrame(paint);
      }
    },
    // Asks for snap(name) once the program has taken the next key press and looks for another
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
    files: function () { files.listWritten(); },
    design: function (text, atStart) { files.design(text, atStart); },
    phase: function (n) {
      page.phaseNow = n;
      document.getElementById('keys').textContent = KEYS[n] || KEYS[0];
      files.phase(n);
    },
    typing: function (text) { files.typing(text); },
    // The screen's words, a line each: the lines that changed are replaced, so that a screen reader
    // reads those (politely, after what it is saying), not the whole screen again.
    words: function (text) {
      var lines = text.split('\n');
      if (lines[lines.length - 1] === '') lines.pop();
      for (var i = 0; i < lines.length; i++) {
        var p = words.children[i];
        if (!p) {
          p = document.createElement('p');
          words.appendChild(p);
        }
        if (p.textContent !== lines[i]) p.textContent = lines[i];
      }
      while (words.children.length > lines.length) words.removeChild(words.lastChild);
      page.shownWords = lines;
    },
    shownWords: [],
    phaseNow: 0,
    ended: function (refused) {
      page.running = false;
      document.getElementById('keys').textContent = 'The program has ended: it takes no more keys.';
      files.listWritten();
      sayMore(files.ended(refused));
    },
  };

  var files = window.TorvaneFiles({
    say: say,
    ask: ask,
    warn: warn,
    view: view,
    scripted: script !== null,
    focusScreen: focusScreen,
    started: function () { return page.ready; },
    running: function () { return page.running; },
  });

  function start(from) {
    var args = script !== null ? ['-k', script] : [];
    if (from.phase > 1) args.push('-p', String(from.phase));
    if (from.design) args.push(from.design);
    page.ready = true;
    page.running = true;
    share.hidden = false;
    if (status.textContent === 'Loading\u2026') say('');
    focusScreen();
    Module.callMain(args);
  }

  // On a device with a touch screen and no keyboard the program cannot be used: it says so, and
  // starts only when asked (a keyboard may be attached).
  var keyboardChecked = Promise.resolve();
  if (window.matchMedia && matchMedia('(hover: none) and (pointer: coarse)').matches) {
    stage.hidden = true;
    keyboardChecked = new Promise(function (resolve) {
      tell('Torvane is worked with a keyboard alone, and this device seems to have none: open this page on a ' +
        'computer, or attach a keyboard and start it here.');
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = 'Start it with a keyboard';
      b.addEventListener('click', function () {
        tell('');
        stage.hidden = false;
        fit();
        resolve();
      });
      notice.appendChild(document.createTextNode(' '));
      notice.appendChild(b);
    });
  }

  function failed(what) {
    page.running = false;
    stage.hidden = true;
    say('');
    tell(location.protocol === 'file:' ?
      'This browser does not run the page from a file (file://): it loads no WebAssembly from there. Open ' +
      'it in Firefox, or serve its folder (for example with python3 -m http.server) and open that address.' :
      /OOM|memory/i.test(String(what)) ?
        'The program ran out of memory: it may take up to 256 MiB in this page, and this run needed more (a ' +
        'design or source file too large for it?). Your work so far is kept: reload the page to go on, or ' +
        '\u201cStart afresh\u201d without the large file.' :
        'The program could not be loaded or could not go on (' + what + '): reload the page to start it again.');
  }

  window.Module = {
    noInitialRun: true,
    torvane: page,
    // What the program says on standard output (what became of a source the user changed) and on
    // standard error (a refused design file or key script) is for the user.
    print: function (text) {
      console.log(text);
      sayMore(text + '.');
    },
    printErr: function (text) {
      console.warn(text);
      sayMore(text);
    },
    // The program's WebAssembly, fetched here so that a failure is told in words (Emscripten's own
    // loader leaves a failed fetch unanswered).
    instantiateWasm: function (imports, receive) {
      var compile = function () {
        return fetch('torvane.wasm', { credentials: 'same-origin' }).then(function (r) {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.arrayBuffer();
        }).then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
      };
      // Compiled as it arrives when the server names its type; else the whole file first.
      var streamed = WebAssembly.instantiateStreaming ?
        WebAssembly.instantiateStreaming(fetch('torvane.wasm', { credentials: 'same-origin' }), imports) :
        Promise.reject(new Error('no streaming'));
      streamed.catch(compile).then(function (made) { receive(made.instance, made.module); }, failed);
      return {};
    },
    onAbort: failed,
    onRuntimeInitialized: function () {
      Promise.all([files.prepare(), keyboardChecked]).then(function (ready) { start(ready[0]); });
    },
  };

  var program = document.createElement('script');
  program.src = 'torvane.js';
  program.async = true;
  program.onerror = function () { tell('The program could not be loaded: reload the page to try again.'); };
  document.body.appendChild(program);

  // Kept for use with no network once it has loaded (not from a file, where browsers allow no workers);
  // after the page's own load, which the worker's fetches would slow.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', function () { navigator.serviceWorker.register('sw.js').catch(function () {}); });
  }

  // A read-only view of a written file, with a copy button.
  var viewed = '';
  function view(name, text) {
    var box = document.getElementById('viewer');
    document.getElementById('viewer-title').textContent = name;
    document.getElementById('viewer-text').textContent = text;
    document.getElementById('copied').textContent = '';
    viewed = text;
    box.hidden = false;
    document.getElementById('viewer-text').focus();
  }
  document.getElementById('copy').addEventListener('click', function () {
    var said = document.getElementById('copied');
    var fallback = function () {
      var range = document.createRange();
      range.selectNodeContents(document.getElementById('viewer-text'));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      said.textContent = document.execCommand && document.execCommand('copy') ? 'Copied.' :
        'Selected: press Ctrl+C to copy it.';
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(viewed).then(function () { said.textContent = 'Copied.'; }, fallback);
    } else {
      fallback();
    }
  });
  document.getElementById('close-view').addEventListener('click', function () {
    document.getElementById('viewer').hidden = true;
    focusScreen();
  });

  // Every file written, as one zip archive made when it is asked for.
  var all = document.getElementById('all');
  all.addEventListener('click', function () {
    var list = files.written();
    var program = list.filter(function (f) { return /\.pas$/i.test(f.name) && !/^torvanerecords\.pas$/i.test(f.name); })[0];
    if (all.href && /^blob:/.test(all.href)) URL.revokeObjectURL(all.href);
    all.href = URL.createObjectURL(window.TorvaneZip.zip(list));
    all.download = (program ? program.name.replace(/\.pas$/i, '') : 'torvane') + '.zip';
  });

  // A link that opens this design on any copy of the page: its file without the files it last wrote
  // (the merge's bases, which only the computer that wrote them has), deflated into the fragment.
  var share = document.getElementById('share');
  share.addEventListener('click', function () {
    var design = JSON.parse(files.designText());
    delete design.Written;
    var text = JSON.stringify(design, null, 1).replace(/[\u0080-\uffff]/g, function (c) {
      return '\\u' + ('000' + c.charCodeAt(0).toString(16)).slice(-4);
    });
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    window.TorvaneZip.deflateLink(bytes).then(function (packed) {
      var link = location.href.split('#')[0].replace(/[?].*$/, '') + '#design=' + packed;
      var field = document.getElementById('share-link');
      field.value = link;
      document.getElementById('shared').hidden = false;
      var copied = function () { say('The link to this design is copied: paste it anywhere.'); };
      var select = function () {
        field.focus();
        field.select();
        say('Copy the link below (Ctrl+C): the browser did not let the page copy it.');
      };
      if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(link).then(copied, select);
      else select();
    });
  });

  fullButton.addEventListener('click', function () {
    canvas.requestFullscreen().then(focusScreen, function () {});
  });
  document.addEventListener('fullscreenchange', fit);
  // While the page asks, the focus stays in its question.
  document.addEventListener('focusin', function (e) {
    if (!askBox.hidden && !askBox.contains(e.target)) {
      var first = askBox.querySelector('button');
      if (first) first.focus();
    }
  });

  zoomButton.addEventListener('click', function () {
    zoomed = !zoomed;
    fit();
    focusScreen();
  });
  canvas.addEventListener('focus', showScreen);
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  window.addEventListener('resize', fit);
  fit();
})();
