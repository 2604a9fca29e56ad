// The page's side of the browser backend: each call hands over to the page object Module.torvane
// (web/page.js), which owns the canvas, the sound, the downloads and the tab's copy of the design.
mergeInto(LibraryManager.library, {
  torvane_present: function (rgba, boxes, n) {
    Module['torvane'].present(HEAPU8, rgba, HEAP32.subarray(boxes >> 2, (boxes >> 2) + 4 * n));
  },
  torvane_snap: function (name) {
    Module['torvane'].snap(UTF8ToString(name));
  },
  // Gives the page its turn: returns to the program after ms milliseconds (never when ms < 0) or at
  // the next key press, whichever comes first.
  torvane_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      var page = Module['torvane'];
      var timer = 0;
      var wake = function () {
        if (page.wake !== wake) return;
        page.wake = null;
        if (timer) clearTimeout(timer);
        wakeUp();
      };
      page.wake = wake;
      if (ms >= 0) timer = setTimeout(wake, ms);
    });
  },
  torvane_sound: function (hz) {
    Module['torvane'].sound(hz);
  },
  torvane_files: function () {
    Module['torvane'].files();
  },
  torvane_design: function (text, start) {
    Module['torvane'].design(UTF8ToString(text), start !== 0);
  },
  torvane_phase: function (phase) {
    Module['torvane'].phase(phase);
  },
  torvane_typing: function (text) {
    Module['torvane'].typing(UTF8ToString(text));
  },
  torvane_words: function (text) {
    Module['torvane'].words(UTF8ToString(text));
  },
  torvane_ended: function (refused) {
    Module['torvane'].ended(refused !== 0);
  },
});
