// Archives and links: the files written as one zip archive (stored, not compressed: Pascal sources are
// small, and a stored archive needs no library), and a design packed into a link (deflated with the
// browser's own CompressionStream, in base64url).
'use strict';
window.TorvaneZip = (function () {
  var table = null;
  function crc32(bytes) {
    if (!table) {
      table = new Uint32Array(256);
      for (var n = 0; n < 256; n++) {
        var c = n;
        for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
      }
    }
    var crc = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; i++) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }
  // MS-DOS time and date of a Date, as zip headers hold them.
  function dosTime(d) { return (d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1); }
  function dosDate(d) { return ((Math.max(d.getFullYear(), 1980) - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate(); }

  // files: [{ name, bytes, time }]; names are ASCII, as the program's are.
  function zip(files) {
    var parts = [], central = [], offset = 0;
    files.forEach(function (f) {
      var name = new TextEncoder().encode(f.name);
      var crc = crc32(f.bytes);
      var head = function (size, sig) {
        var b = new DataView(new ArrayBuffer(size));
        b.setUint32(0, sig, true);
        return b;
      };
      var local = head(30, 0x04034b50);
      local.setUint16(4, 20, true);
      local.setUint16(10, dosTime(f.time), true);
      local.setUint16(12, dosDate(f.time), true);
      local.setUint32(14, crc, true);
      local.setUint32(18, f.bytes.length, true);
      local.setUint32(22, f.bytes.length, true);
      local.setUint16(26, name.length, true);
      var dir = head(46, 0x02014b50);
      dir.setUint16(4, 20, true);
      dir.setUint16(6, 20, true);
      dir.setUint16(12, dosTime(f.time), true);
      dir.setUint16(14, dosDate(f.time), true);
      dir.setUint32(16, crc, true);
      dir.setUint32(20, f.bytes.length, true);
      dir.setUint32(24, f.bytes.length, true);
      dir.setUint16(28, name.length, true);
      dir.setUint32(42, offset, true);
      parts.push(new Uint8Array(local.buffer), name, f.bytes);
      central.push(new Uint8Array(dir.buffer), name);
      offset += 30 + name.length + f.bytes.length;
    });
    var size = central.reduce(function (s, p) { return s + p.length; }, 0);
    var end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob(parts.concat(central, [new Uint8Array(end.buffer)]), { type: 'application/zip' });
  }

  function through(bytes, stream) {
    return new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer().then(function (b) {
      return new Uint8Array(b);
    });
  }
  function toBase64Url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    var raw = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  return {
    zip: zip,
    // The bytes as a link's fragment: deflated, base64url.
    deflateLink: function (bytes) { return through(bytes, new CompressionStream('deflate-raw')).then(toBase64Url); },
    inflateLink: function (text) {
      return Promise.resolve().then(function () {
        return through(fromBase64Url(text), new DecompressionStream('deflate-raw'));
      });
    },
  };
})();
