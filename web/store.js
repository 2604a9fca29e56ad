// The origin's storage of the page's work, which outlives the tab and the browser: the design the
// program starts from and each run's design as it changes in localStorage (small, and written at once,
// so a crash right after a key loses nothing), the files a user loaded in IndexedDB (large). The design
// thus never competes with loaded files for room. Every refusal is returned as words for the user.
'use strict';
window.TorvaneStore = function () {
  var DESIGN = 'torvane.design';  // { name, text }: the design the program starts from
  var WORK = 'torvane.work.';     // + a run's id: { name, text, saved, phase, typing, dirty, at }
  var db = null;
  var names = [];  // of the files kept in IndexedDB

  function why(e) {
    if (e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22))
      return 'its storage for this page is full';
    if (e && e.name === 'SecurityError') return 'it keeps nothing for this page: storage is turned off';
    return 'its storage failed: ' + (e && (e.message || e.name) || 'no reason given');
  }
  function local() {
    try {
      return window.localStorage || null;
    } catch (e) {
      return null;
    }
  }
  function get(key) {
    try {
      return JSON.parse(local().getItem(key));
    } catch (e) {
      return null;
    }
  }
  function put(key, value) {
    var ls = local();
    if (!ls) return why({ name: 'SecurityError' });
    try {
      ls.setItem(key, JSON.stringify(value));
      return '';
    } catch (e) {
      return why(e);
    }
  }
  function drop(key) {
    try {
      local().removeItem(key);
    } catch (e) {
      // Nothing kept there.
    }
  }
  function keys() {
    var ls = local(), out = [];
    if (!ls) return out;
    for (var i = 0; i < ls.length; i++) out.push(ls.key(i));
    return out;
  }
  // The IndexedDB request req as a promise.
  function done(req) {
    return new Promise(function (resolve, reject) {
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { reject(req.error); };
    });
  }
  function files(mode) { return db.transaction('files', mode).objectStore('files'); }
  function committed(tx) {
    return new Promise(function (resolve, reject) {
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = function () { reject(tx.error); };
    });
  }

  return {
    // Opens the files' store; resolves with the files kept, { name: Uint8Array } (none when the browser
    // keeps none).
    open: function () {
      var out = {};
      if (!window.indexedDB) return Promise.resolve(out);
      return new Promise(function (resolve, reject) {
        var req = indexedDB.open('torvane', 1);
        req.onupgradeneeded = function () { req.result.createObjectStore('files'); };
        req.onsuccess = function () { resolve(req.result); };
        req.onerror = function () { reject(req.error); };
      }).then(function (opened) {
        db = opened;
        var store = files('readonly');
        return Promise.all([done(store.getAllKeys()), done(store.getAll())]);
      }).then(function (got) {
        got[0].forEach(function (name, i) { out[name] = new Uint8Array(got[1][i]); });
        names = got[0].slice();
        return out;
      }).catch(function () { return out; });
    },
    fileNames: function () { return names.slice(); },
    // Keeps a loaded file in place of any of the same name in any letter case; resolves with '' or why not.
    putFile: function (name, bytes) {
      if (!db) return Promise.resolve(why({ name: 'SecurityError' }));
      try {
        var tx = db.transaction('files', 'readwrite');
        var store = tx.objectStore('files');
        names.filter(function (n) { return n.toLowerCase() === name.toLowerCase(); }).forEach(function (n) { store.delete(n); });
        store.put(bytes, name);
        return committed(tx).then(function () {
          names = names.filter(function (n) { return n.toLowerCase() !== name.toLowerCase(); }).concat([name]);
          return '';
        }, why);
      } catch (e) {
        return Promise.resolve(why(e));
      }
    },
    design: function () { return get(DESIGN); },
    putDesign: function (d) { return put(DESIGN, d); },
    dropDesign: function () { drop(DESIGN); },
    putWork: function (id, record) { return put(WORK + id, record); },
    dropWork: function (id) { drop(WORK + id); },
    // The latest run other than id's that was left with changes not saved: { id, work }, or null. Runs
    // left with nothing unsaved are forgotten.
    leftWork: function (id) {
      var best = null;
      keys().forEach(function (key) {
        if (key.indexOf(WORK) !== 0 || key === WORK + id) return;
        var w = get(key);
        if (!w || !w.dirty || typeof w.text !== 'string') {
          drop(key);
          return;
        }
        if (!best || w.at > best.work.at) best = { id: key.slice(WORK.length), work: w };
      });
      return best;
    },
    // Forgets everything kept: the designs, the runs, the files.
    forget: function () {
      keys().forEach(function (key) { if (key.indexOf('torvane.') === 0) drop(key); });
      names = [];
      if (!db) return Promise.resolve();
      var tx = db.transaction('files', 'readwrite');
      tx.objectStore('files').clear();
      return committed(tx).catch(function () {});
    },
  };
};
