// An 8 x 16 block of a 640 x 480 canvas shown for 80 ms and hidden for 80 ms, as the program's text
// cursor blinks: what any page pays its browser to show that blink.
'use strict';
(function () {
  var ctx = document.getElementById('screen').getContext('2d', { alpha: false });
  var shown = false;
  setInterval(function () {
    shown = !shown;
    requestAnimationFrame(function () {
      ctx.fillStyle = shown ? '#aaa' : '#000';
      ctx.fillRect(300, 400, 8, 16);
    });
  }, 80);
})();
