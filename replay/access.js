// What the replay page and the checking page both do for one who uses a keyboard: where
// :focus-visible does not follow it (WebKitGTK after a key press), a class on the root lets the
// focus ring show, and a pointer takes it away.
(function () {
  'use strict';
  const root = document.documentElement;
  document.addEventListener('keydown', () => root.classList.add('keyboard'), true);
  document.addEventListener('pointerdown', () => root.classList.remove('keyboard'), true);
})();
