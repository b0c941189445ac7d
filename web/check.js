// Check mode: the puzzle is judged as soon as it is chosen, and the moves as soon as both are
// there. The page reads the files itself and hands them to a worker, which runs the core's
// check on them; the page then shows what it found: the console's verdict line, why, and the
// replay page of the moves.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const main = $('checker');
  const inputs = { puzzle: $('puzzle-file'), moves: $('moves-file') };
  const verdict = $('verdict');
  const hint = $('hint');
  const explanation = $('explanation');
  const note = $('note');
  const progress = $('progress');
  const replay = $('replay');
  const announcer = $('announce');

  // The files chosen, kept here rather than in the inputs: an input is emptied once its file is
  // read, so that choosing the same file again, changed or not, is a change that checks it anew.
  const chosen = { puzzle: null, moves: null };
  // Whether the input of each file is to be emptied once it is read: not for a dropped file,
  // whose drop is an event each time.
  const emptyAfter = { puzzle: false, moves: false };

  // The worker runs the shim and the core, embedded in this page, from a Blob: the page opens
  // from disk, where there is no other file to start a worker from.
  const workerUrl = URL.createObjectURL(new Blob(
    [$('wasi').textContent, '\n', $('worker-source').textContent],
    { type: 'text/javascript' }));

  // The check under way: its worker, and what it has read. Only its messages count.
  let active = null;

  // Every verdict, refusal and move goes to the one live region. The same words twice are said
  // twice: the region is emptied first.
  let announceTimer = 0;
  function announce(text) {
    announcer.textContent = '';
    clearTimeout(announceTimer);
    announceTimer = setTimeout(() => { announcer.textContent = text; }, 50);
  }


  function show(state, text, why, aside) {
    verdict.dataset.state = state;
    verdict.textContent = text;
    explanation.textContent = why;
    note.textContent = aside;
  }

  function showHint(text) {
    hint.textContent = text;
    hint.hidden = text === '';
  }

  function hideReplay() {
    replay.hidden = true;
    replay.removeAttribute('srcdoc');
  }

  // Check mode again: the game, if there is one, is kept for "Play it yourself" to go back to.
  function checkMode() {
    main.dataset.mode = 'check';
    $('play-area').hidden = true;
    const kept = window.TarvoltPlay ? window.TarvoltPlay.kept() : '';
    $('game-kept').textContent = kept;
    $('game-kept').hidden = kept === '';
  }

  function finish(job) {
    job.worker.terminate();
    if (active === job) active = null;
    progress.hidden = true;
  }

  function stopped(job, message) {
    finish(job);
    hideReplay();
    showHint('');
    show('done', 'The check stopped before a verdict: ' + message, '',
         'This is a fault of the page, not of the files. Reloading the page may help.');
    announce(verdict.textContent);
  }

  const isInstanceFault = (text) => /^Bad [Ii]nput: /.test(text);

  // A word for one who chose the files the wrong way round, or a file that changed under the
  // page; '' when there is none.
  function hintFor(job, message) {
    const { puzzle, moves, failures, starts } = job;
    const unread = failures.instance ? puzzle : failures.moves ? moves : null;
    if (unread) {
      const which = unread === puzzle ? failures.instance : failures.moves;
      return which === 'unreadable'
        ? 'If ' + unread.name + ' was changed, moved or deleted after it was chosen, choose it ' +
          'again.' : '';
    }
    const puzzleLikeMoves = isInstanceFault(message.verdict) && starts.instance &&
      TarvoltRead.looksLikeMoves(starts.instance);
    const movesLikePuzzle = moves && starts.moves && !message.verdict.startsWith('You have') &&
      TarvoltRead.looksLikePuzzle(starts.moves);
    if (puzzleLikeMoves && movesLikePuzzle) {
      return 'The two files look swapped: ' + puzzle.name + ' holds pairs of locations 1 to 3, ' +
        'as a moves file does, and ' + moves.name + ' a slice count and a weight and a ' +
        'strength for each slice, as a puzzle file does. Choose ' + moves.name +
        ' as the puzzle file and ' + puzzle.name + ' as the moves file.';
    }
    if (puzzleLikeMoves) {
      return puzzle.name + ' looks like a moves file: its numbers are all locations 1 to 3, in ' +
        'pairs. A puzzle file starts with the number of slices, then a weight and a strength ' +
        'for each slice.';
    }
    if (movesLikePuzzle) {
      return moves.name + ' looks like a puzzle file: a slice count, then a weight and a ' +
        'strength for each slice. A moves file holds pairs of locations 1 to 3.';
    }
    return '';
  }

  function done(job, message) {
    finish(job);
    const { puzzle, moves, failures } = job;
    const unread = failures.instance ? puzzle : failures.moves ? moves : null;
    const aside = unread ? 'The browser could not read ' + unread.name + '.' : '';
    if (!moves) {
      verdict.dataset.puzzle = message.slices > 0 ? 'ok' : 'bad';
      if (message.slices > 0) {
        show('done', 'The puzzle is fine: ' + message.slices + ' slices.', '',
             'Choose a moves file too.');
      } else {
        show('done', message.verdict, message.explanation, aside);
      }
    } else {
      verdict.dataset.puzzle = isInstanceFault(message.verdict) || failures.instance ? 'bad' : 'ok';
      show('done', message.verdict, message.explanation, aside);
      if (message.replay) {
        replay.srcdoc = message.replay;
        replay.hidden = false;
      }
    }
    showHint(hintFor(job, message));
    // On a phone the verdict on both files lies below the boxes, out of view. A puzzle judged
    // alone moves nothing: its reader is still choosing, perhaps pressing "Play it yourself".
    if (moves && main.dataset.mode === 'check' &&
        verdict.getBoundingClientRect().bottom > window.innerHeight) {
      verdict.scrollIntoView({ block: 'nearest' });
    }
    announce([verdict.textContent, explanation.textContent, hint.textContent]
      .filter((text) => text !== '').join(' '));
  }

  // Reads the chosen files here, hands them to a new worker a chunk at a time, and asks it for
  // the check: of the puzzle alone when no moves file is chosen yet.
  async function check() {
    const puzzle = chosen.puzzle;
    const moves = chosen.moves;
    if (!puzzle) {
      if (moves) note.textContent = 'Choose a puzzle file too.';
      return;
    }
    checkMode();
    if (active) finish(active);
    const job = { worker: new Worker(workerUrl), puzzle: puzzle, moves: moves, failures: {},
                  starts: {} };
    active = job;
    verdict.dataset.check = String(Number(verdict.dataset.check) + 1);
    verdict.dataset.judged = moves ? 'both' : 'puzzle';
    delete verdict.dataset.puzzle;
    show('checking', 'Checking ...', '', moves ? puzzle.name + ' and ' + moves.name : puzzle.name);
    showHint('');
    hideReplay();
    progress.max = Math.max(1, puzzle.size + (moves ? moves.size : 0));
    progress.value = 0;
    progress.hidden = false;

    job.worker.onmessage = (event) => {
      if (active !== job) return;
      if (event.data.type === 'done') done(job, event.data);
      else stopped(job, event.data.message);
    };
    job.worker.onerror = (event) => {
      event.preventDefault();
      if (active === job) stopped(job, event.message || 'the worker failed');
    };

    const wanted = () => active === job;
    for (const [which, file] of [['instance', puzzle], ['moves', moves]]) {
      if (!file) continue;
      let read = 0;
      const failure = await TarvoltRead.read(file, (buffer) => {
        if (read === 0) {
          job.starts[which] = TarvoltRead.leadingNumbers(new Uint8Array(buffer), 1 << 16);
        }
        read += buffer.byteLength;
        progress.value = Number(progress.value) + buffer.byteLength;
        job.worker.postMessage({ type: 'chunk', file: which, buffer: buffer }, [buffer]);
      }, wanted);
      if (!wanted()) return;
      if (failure) job.failures[which] = failure;
    }
    for (const which of ['puzzle', 'moves']) {
      if (emptyAfter[which] && chosen[which] === job[which]) {
        inputs[which].value = '';
        emptyAfter[which] = false;
      }
    }
    job.worker.postMessage({
      type: 'check',
      instance: { name: puzzle.name, failure: job.failures.instance || null },
      moves: moves ? { name: moves.name, failure: job.failures.moves || null } : null,
    });
  }

  // `file` is now the puzzle or the moves file. In play mode a puzzle goes to the game.
  function choose(which, file, fromInput) {
    chosen[which] = file;
    // Chromium looks at a chosen file on disk only when its size is first asked for; asked now,
    // a file deleted before the check reads it fails that read instead of reading as empty.
    void file.size;
    emptyAfter[which] = fromInput;
    $(which + '-chosen').textContent = 'Chosen: ' + file.name;
    if (which === 'puzzle' && main.dataset.mode === 'play' && window.TarvoltPlay) {
      if (fromInput) inputs.puzzle.value = '';
      window.TarvoltPlay.open(file);
      return;
    }
    check();
  }

  for (const which of ['puzzle', 'moves']) {
    inputs[which].addEventListener('change', () => {
      const file = inputs[which].files[0];
      if (file) choose(which, file, true);
    });
  }

  // The built-in example: a puzzle and its solution, checked; in play mode, a game on the
  // puzzle.
  $('example').addEventListener('click', () => {
    const puzzle = new File([$('example-puzzle').textContent], 'puzzle.txt',
                            { type: 'text/plain' });
    if (main.dataset.mode === 'play' && window.TarvoltPlay) {
      choose('puzzle', puzzle, false);
      return;
    }
    chosen.moves = new File([$('example-moves').textContent], 'solution.txt',
                            { type: 'text/plain' });
    emptyAfter.moves = false;
    $('moves-chosen').textContent = 'Chosen: solution.txt';
    choose('puzzle', puzzle, false);
  });

  // The replay says how tall it is; the frame takes that height, so it never scrolls inside.
  window.addEventListener('message', (event) => {
    if (event.source !== replay.contentWindow || !event.data) return;
    const height = event.data.tarvoltReplayHeight;
    if (typeof height === 'number' && height > 0) replay.style.height = Math.ceil(height) + 'px';
  });

  // A file dropped on a box is chosen as if picked there; the input shows it too.
  for (const [box, which] of [[$('puzzle-drop'), 'puzzle'], [$('moves-drop'), 'moves']]) {
    box.addEventListener('dragover', (event) => {
      event.preventDefault();
      box.classList.add('over');
    });
    box.addEventListener('dragleave', () => box.classList.remove('over'));
    box.addEventListener('drop', (event) => {
      event.preventDefault();
      box.classList.remove('over');
      const files = event.dataTransfer.files;
      if (files.length === 0) return;
      inputs[which].files = files;
      choose(which, files[0], false);
    });
  }
  // A file dropped anywhere else would open in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  // The account of the puzzle stays folded once its reader has folded it, on the next visit
  // too, where the browser keeps such a note for a page opened from disk.
  const about = $('about');
  try {
    if (localStorage.getItem('tarvolt-about') === 'closed') about.open = false;
  } catch (error) {
    // No storage for this page: the account is open each time.
  }
  about.addEventListener('toggle', () => {
    try {
      localStorage.setItem('tarvolt-about', about.open ? 'open' : 'closed');
    } catch (error) {
      // As above.
    }
  });

  // What play mode asks of the page.
  window.TarvoltPage = {
    puzzle: () => chosen.puzzle,
    announce: announce,
  };
})();
