// Check mode: each time both files are chosen, a worker runs the core's check on them and the
// page shows what it found: the console's verdict line, why, and the replay page of the moves.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const puzzleInput = $('puzzle-file');
  const movesInput = $('moves-file');
  const verdict = $('verdict');
  const explanation = $('explanation');
  const note = $('note');
  const progress = $('progress');
  const replay = $('replay');

  // The worker runs the shim and the core, embedded in this page, from a Blob: the page opens
  // from disk, where there is no other file to start a worker from.
  const workerUrl = URL.createObjectURL(new Blob(
    [$('wasi').textContent, '\n', $('worker-source').textContent],
    { type: 'text/javascript' }));

  let worker = null;

  function show(state, text, why, aside) {
    verdict.dataset.state = state;
    verdict.textContent = text;
    explanation.textContent = why;
    note.textContent = aside;
  }

  function stopped(message) {
    worker.terminate();
    worker = null;
    progress.hidden = true;
    replay.hidden = true;
    replay.removeAttribute('srcdoc');
    show('done', 'The check stopped before a verdict: ' + message, '',
         'This is a fault of the page, not of the files. Reloading the page may help.');
  }

  function check() {
    const instance = puzzleInput.files[0];
    const moves = movesInput.files[0];
    if (!instance || !moves) {
      note.textContent = instance ? 'Choose a moves file too.' : 'Choose a puzzle file too.';
      return;
    }
    // Both files chosen: the page is checking again, not playing.
    $('checker').dataset.mode = 'check';
    $('play-area').hidden = true;
    if (worker) worker.terminate();
    verdict.dataset.check = String(Number(verdict.dataset.check) + 1);
    show('checking', 'Checking ...', '', instance.name + ' and ' + moves.name);
    replay.hidden = true;
    replay.removeAttribute('srcdoc');
    const read = { instance: 0, moves: 0 };
    progress.max = Math.max(1, instance.size + moves.size);
    progress.value = 0;
    progress.hidden = false;

    const current = new Worker(workerUrl);
    worker = current;
    current.onmessage = (event) => {
      if (worker !== current) return;
      const message = event.data;
      if (message.type === 'progress') {
        read[message.file] = message.read;
        progress.value = read.instance + read.moves;
      } else if (message.type === 'done') {
        current.terminate();
        worker = null;
        progress.hidden = true;
        show('done', message.verdict, message.explanation,
             message.unread ? 'The browser could not read ' + message.unread + '.' : '');
        if (message.replay) {
          replay.srcdoc = message.replay;
          replay.hidden = false;
        }
      } else {
        stopped(message.message);
      }
    };
    current.onerror = (event) => {
      event.preventDefault();
      if (worker === current) stopped(event.message || 'the worker failed');
    };
    current.postMessage({ instance: instance, moves: moves });
  }

  // The replay says how tall it is; the frame takes that height, so it never scrolls inside.
  window.addEventListener('message', (event) => {
    if (event.source !== replay.contentWindow || !event.data) return;
    const height = event.data.tarvoltReplayHeight;
    if (typeof height === 'number' && height > 0) replay.style.height = Math.ceil(height) + 'px';
  });

  puzzleInput.addEventListener('change', check);
  movesInput.addEventListener('change', check);

  // A file dropped on a box is chosen in its input, as if picked there.
  for (const [box, input] of [[$('puzzle-drop'), puzzleInput], [$('moves-drop'), movesInput]]) {
    box.addEventListener('dragover', (event) => {
      event.preventDefault();
      box.classList.add('over');
    });
    box.addEventListener('dragleave', () => box.classList.remove('over'));
    box.addEventListener('drop', (event) => {
      event.preventDefault();
      box.classList.remove('over');
      if (event.dataTransfer.files.length === 0) return;
      input.files = event.dataTransfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    });
  }
  // A file dropped anywhere else would open in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
})();
