// Plays the moves that tarvolt-replay embedded, on the checker's verdict.
//
// The moves come three to a byte and the arrangement every `interval` moves, so showing any
// move means decoding one checkpoint and replaying fewer than `interval` moves from it.
(function () {
  'use strict';

  const data = JSON.parse(document.getElementById('replay-data').textContent);
  const weights = data.weights;
  const strengths = data.strengths;
  const sliceCount = weights.length;
  const total = data.total;
  const interval = data.interval;
  const fault = data.fault;
  const moves = bytesOf(data.moves);
  const checkpoints = bytesOf(data.checkpoints);
  const checkpointSize = sliceCount + 3;
  // A slab is as wide as its weight calls for, the heaviest filling its location (slice.js).
  const heaviest = Math.max(...weights);
  // The move that the verdict names and that the page draws at the end, not yet made: a refused
  // move, a line that is not a move, or the move past the limit. null for other verdicts.
  const faultMove = fault !== null && fault.move === total + 1 ? fault.move : null;

  const $ = (id) => document.getElementById(id);
  const root = $('replay');
  const slider = $('slider');
  const jumpTo = $('jump-to');
  const speed = $('speed');
  const playButton = $('play');

  let position = 0;
  let playing = false;
  let lastFrame = 0;
  let owed = 0;

  function bytesOf(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // Move i (from 0) as location indices 0 to 2.
  function moveAt(i) {
    const byte = moves[(i / 3) | 0];
    const digit = i % 3;
    const code = digit === 0 ? byte % 6 : digit === 1 ? ((byte / 6) | 0) % 6 : (byte / 36) | 0;
    const from = code >> 1;
    const other = code & 1;
    return { from: from, to: other < from ? other : other + 1 };
  }

  // The arrangement after the first p moves: each location bottom to top (slices from 0), and
  // the last move made, if any.
  function arrangementAt(p) {
    // Move p itself is replayed, so the move that led here is known even on a checkpoint.
    const checkpoint = p > 0 ? Math.floor((p - 1) / interval) : 0;
    let at = checkpoint * checkpointSize;
    const counts = [checkpoints[at], checkpoints[at + 1], checkpoints[at + 2]];
    at += 3;
    const stacks = [];
    for (let location = 0; location < 3; location++) {
      const topDown = Array.from(checkpoints.subarray(at, at + counts[location]));
      at += counts[location];
      stacks.push(topDown.reverse());
    }
    let last = null;
    for (let i = checkpoint * interval; i < p; i++) {
      const move = moveAt(i);
      const slice = stacks[move.from].pop();
      stacks[move.to].push(slice);
      last = { slice: slice, from: move.from, to: move.to };
    }
    return { stacks: stacks, last: last };
  }

  function loadsOf(stacks) {
    const loads = new Array(sliceCount).fill(0);
    for (const stack of stacks) {
      let above = 0;
      for (let k = stack.length - 1; k >= 0; k--) {
        loads[stack[k]] = above;
        above += weights[stack[k]];
      }
    }
    return loads;
  }

  const number = TarvoltSlice.number;
  const element = TarvoltSlice.element;
  const moveWords = (slice, from, to) =>
    'slice ' + (slice + 1) + ': location ' + (from + 1) + ' to ' + (to + 1);

  // Slice `slice` (from 0) as TarvoltSlice draws it. A slice at the destination of a refused
  // move shows the load it would bear.
  function sliceBlock(slice, load, extraClass, wouldBear) {
    return TarvoltSlice.block(slice + 1, weights[slice], strengths[slice], load, heaviest,
                              extraClass, wouldBear);
  }

  function locationColumn(title, topDown) {
    const column = element('section', 'location');
    column.append(element('h2', 'name', title));
    const pile = element('div', 'pile');
    column.append(pile);
    column.dataset.slices = topDown.map((s) => s + 1).join(' ');
    return { column: column, pile: pile };
  }

  function render() {
    const state = arrangementAt(position);
    const loads = loadsOf(state.stacks);
    const atFault = fault !== null && position === total;
    const refused = atFault && fault.kind === 'refused';
    const overload = refused && fault.refusal === 'overload';

    const stage = $('stage');
    stage.replaceChildren();
    const described = [];
    for (let location = 0; location < 3; location++) {
      const topDown = state.stacks[location].slice().reverse();
      const { column, pile } = locationColumn('Location ' + (location + 1), topDown);
      column.dataset.location = String(location + 1);
      described.push('location ' + (location + 1) + ': ' +
        (topDown.length ? topDown.map((s) => s + 1).join(' ') : 'empty'));
      if (overload && location === fault.to - 1) {
        // The moving slice drawn where it would have gone, and what each slice would bear.
        const ghost = sliceBlock(fault.moving - 1, 0, 'ghost');
        ghost.dataset.ghost = 'true';
        pile.append(ghost);
      }
      topDown.forEach((slice, depth) => {
        let load = loads[slice];
        let extra = '';
        if (overload && location === fault.to - 1) load = fault.wouldBear[depth];
        if (refused && location === fault.from - 1 && depth === 0) extra = 'moving';
        const block = sliceBlock(slice, load, extra, overload && location === fault.to - 1);
        if (overload && location === fault.to - 1) {
          block.dataset.wouldBear = String(load);
          block.dataset.load = String(loads[slice]);
        }
        if (overload && slice === fault.bearer - 1) block.dataset.overloaded = 'true';
        pile.append(block);
      });
      if (atFault && fault.kind === 'refused' && fault.refusal === 'empty-source' &&
          location === fault.from - 1) {
        column.classList.add('empty-source');
      }
      stage.append(column);
    }
    if (atFault && (fault.kind === 'not-all-moved' || fault.kind === 'out-of-order')) {
      const wanted = [];
      for (let s = 0; s < sliceCount; s++) wanted.push(s);
      const { column, pile } = locationColumn('Wanted at location 3', wanted);
      column.classList.add('wanted');
      column.dataset.wanted = 'true';
      for (const s of wanted) pile.append(sliceBlock(s, 0, 'wanted-slice'));
      stage.append(column);
    }

    root.dataset.position = String(position);
    root.dataset.arrangement = described.join('; ');
    root.dataset.atFault = String(atFault);
    $('position').textContent = 'Move ' + number(position) + ' of ' + number(total);
    $('move-text').textContent = state.last
      ? moveWords(state.last.slice, state.last.from, state.last.to)
      : 'the starting arrangement';
    slider.value = String(position);
    if (document.activeElement !== jumpTo) jumpTo.value = String(position);
    $('next-move').textContent = atFault && faultMove !== null
      ? 'next: move ' + number(faultMove) + ', the fault'
      : '';
    $('fault').classList.toggle('current', atFault);
  }

  // A note about a jump is about that jump alone: whatever is done next clears it.
  function clearJumpNote() {
    $('jump-note').textContent = '';
  }

  // A screen reader hears where a step or a jump led, but not every move of a playing replay.
  function announce() {
    $('replay-announce').textContent = $('position').textContent + ': ' +
      $('move-text').textContent + '.' +
      ($('next-move').textContent ? ' ' + $('next-move').textContent + '.' : '');
  }

  function go(p) {
    clearJumpNote();
    position = Math.max(0, Math.min(total, p));
    render();
    if (!playing && root.dataset.ready === 'true') announce();
  }

  function setPlaying(on) {
    clearJumpNote();
    playing = on && total > 0;
    playButton.textContent = playing ? 'Pause' : 'Play';
    root.dataset.playing = String(playing);
    if (!playing && root.dataset.ready === 'true') announce();
    if (playing) {
      if (position === total) go(0);
      lastFrame = performance.now();
      owed = 0;
      requestAnimationFrame(frame);
    }
  }

  function frame(now) {
    if (!playing) return;
    owed += ((now - lastFrame) / 1000) * Number(speed.value);
    lastFrame = now;
    const steps = Math.floor(owed);
    if (steps > 0) {
      owed -= steps;
      go(position + steps);
      if (position === total) {
        setPlaying(false);
        return;
      }
    }
    requestAnimationFrame(frame);
  }

  function changeSpeed(by) {
    clearJumpNote();
    const next = speed.selectedIndex + by;
    if (next >= 0 && next < speed.options.length) speed.selectedIndex = next;
  }

  // Move k in the box is the page's move k: the arrangement after the first k moves, with move
  // k as the last one made. The move that the verdict names was never made, so it is shown as
  // the end shows it: the arrangement before it, with that move drawn where it would have gone.
  function jump(text) {
    const trimmed = text.trim();
    const last = faultMove !== null ? faultMove : total;
    if (!/^\d+$/.test(trimmed) || Number(trimmed) > last) {
      setPlaying(false);
      $('jump-note').textContent = 'Give a move number from 0 to ' + number(last) + '.';
      return;
    }
    setPlaying(false);
    go(Math.min(total, Number(trimmed)));
    // The box keeps the number typed, which for the fault's move is one past the last made.
    jumpTo.value = trimmed;
  }

  function showHeader() {
    $('files').textContent = data.instance + ' \u00b7 ' + data.movesFile;
    const verdict = $('verdict');
    verdict.textContent = data.verdict;
    verdict.classList.add(fault === null ? 'accepted' : 'rejected');
    if (fault === null) return;
    $('fault').hidden = false;
    $('to-fault').hidden = false;
    const stopped = fault.kind === 'not-all-moved' || fault.kind === 'out-of-order'
      ? 'The fault: the final arrangement, after the last move (move ' + number(total) + ').'
      : 'The fault: move ' + number(fault.move) + '. Shown: the arrangement before it, after ' +
        'move ' + number(total) + '.';
    $('fault-move').textContent = stopped;
    $('fault-move').dataset.move = String(fault.move);
    $('explanation').textContent = fault.explanation;
    let note = '';
    if (fault.kind === 'refused' && fault.refusal !== 'empty-source') {
      note = 'The refused move: ' + moveWords(fault.moving - 1, fault.from - 1, fault.to - 1) +
        '.';
      if (fault.refusal === 'overload') {
        note += ' Shown dashed where it would have gone; the slice that cannot bear it is ' +
          'marked.';
      }
    } else if (fault.kind === 'not-all-moved' || fault.kind === 'out-of-order') {
      note = 'The arrangement wanted is drawn beside the final one.';
    }
    $('fault-note').textContent = note;
  }

  root.style.setProperty('--label-width', TarvoltSlice.labelWidth(weights, strengths));

  slider.max = String(total);
  jumpTo.max = String(faultMove !== null ? faultMove : total);
  jumpTo.addEventListener('input', clearJumpNote);
  slider.addEventListener('input', () => {
    setPlaying(false);
    go(Number(slider.value));
  });
  $('start').addEventListener('click', () => { setPlaying(false); go(0); });
  $('back').addEventListener('click', () => { setPlaying(false); go(position - 1); });
  $('forward').addEventListener('click', () => { setPlaying(false); go(position + 1); });
  $('end').addEventListener('click', () => { setPlaying(false); go(total); });
  playButton.addEventListener('click', () => setPlaying(!playing));
  $('to-fault').addEventListener('click', () => { setPlaying(false); go(total); });
  $('jump').addEventListener('submit', (event) => {
    event.preventDefault();
    jump(jumpTo.value);
  });


  document.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const target = event.target;
    // Typing a move number, or choosing with the keyboard, keeps its own keys.
    if (target === jumpTo || target === speed) return;
    const keys = {
      ArrowLeft: () => { setPlaying(false); go(position - 1); },
      ArrowRight: () => { setPlaying(false); go(position + 1); },
      ArrowUp: () => changeSpeed(1),
      ArrowDown: () => changeSpeed(-1),
      Home: () => { setPlaying(false); go(0); },
      End: () => { setPlaying(false); go(total); },
      ' ': () => setPlaying(!playing),
    };
    const action = keys[event.key];
    if (!action) return;
    // A focused button or the slider would act on the key as well.
    event.preventDefault();
    action();
  });

  // A focused button would be pressed by the Space that plays or pauses.
  document.addEventListener('keyup', (event) => {
    if (event.key === ' ' && event.target instanceof HTMLButtonElement) event.preventDefault();
  });

  showHeader();
  // A rejected file opens at the moment before its fault; an accepted one at the start.
  go(fault === null ? 0 : total);
  root.dataset.ready = 'true';
  performance.mark('tarvolt-replay-ready');
  window.tarvoltReplay = { go: go, total: total };

  // Shown in a frame of the checking page, the page is told how tall it is, so that the frame
  // shows it whole rather than scroll inside.
  if (window.parent !== window) {
    // The page's own height, which unlike its scroll height is never the frame's.
    const tell = () => window.parent.postMessage(
      { tarvoltReplayHeight: document.documentElement.getBoundingClientRect().height }, '*');
    // The root's height is what is told, so the root is watched as well as the body.
    const watch = new ResizeObserver(tell);
    watch.observe(document.documentElement);
    watch.observe(document.body);
    tell();
  }
})();
