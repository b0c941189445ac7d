// Play mode: the user moves the slices of an instance by hand, and the checker's core, built
// into the page's WebAssembly module, judges every move as it is made. A refused move is not
// made; the page shows the sentence the checker gives for it. The moves made can be downloaded
// as a moves file that the console program accepts. A game is never dropped without asking: it
// is kept while the page checks files, and "Play it yourself" goes back to it.
"use strict";

(function () {
  const KEYS_TEXT =
    "Keys: 1, 2, 3 pick the location to take the top slice from, then the one to put it on; " +
    "Esc drops the pick; U or Ctrl+Z undoes a move, R or Ctrl+Y redoes it.";

  let exports = null;  // the module, once instantiated
  // The game on: where its puzzle came from (a File, or "pasted"), its name and its bytes;
  // null when there is none.
  let game = null;
  let state = null;    // the game as the core last gave it
  let chosen = 0;      // the location picked to move from, 1 to 3; 0 for none
  let waiting = null;  // the puzzle that would start a new game, while the page asks
  let lastUrl = null;  // the last download's object URL, freed at the next one

  const ui = {};
  const $ = (id) => document.getElementById(id);

  function make(tag, props, ...children) {
    const node = document.createElement(tag);
    Object.assign(node, props || {});
    node.append(...children);
    return node;
  }

  function button(id, text) {
    return make("button", { id: id, type: "button", textContent: text });
  }

  function build(area) {
    ui.text = make("textarea", { id: "play-text", spellcheck: false });
    ui.playText = button("play-pasted", "Play the pasted puzzle");
    // The key of each is told beside it, but not on a touch screen (check.css).
    ui.undo = button("undo", "Undo");
    ui.undo.append(make("span", { className: "key", textContent: " (U)" }));
    ui.redo = button("redo", "Redo");
    ui.redo.append(make("span", { className: "key", textContent: " (R)" }));
    ui.startOver = button("start-over", "Start over");
    ui.download = button("download-moves", "Download moves");
    ui.status = make("span", { id: "play-status" });
    ui.message = make("p", { id: "play-message" });
    ui.askText = make("p", { id: "play-ask-text" });
    ui.askNew = button("play-ask-new", "Start the new game");
    ui.askKeep = button("play-ask-keep", "Keep my game");
    ui.ask = make("div", { id: "play-ask", className: "play-ask", hidden: true },
                  ui.askText, make("div", { className: "play-ask-choices" }, ui.askNew,
                                   ui.askKeep));
    ui.piles = [];
    ui.locations = [1, 2, 3].map((location) => {
      // The location's name says what its slices are; what they show is said by each one's title.
      const pile = make("div", { className: "pile" });
      pile.setAttribute("aria-hidden", "true");
      ui.piles.push(pile);
      const place = make("button", { type: "button", className: "location" },
                         make("span", { className: "name", textContent: `Location ${location}` }),
                         make("span", { className: "announce" }), pile);
      place.dataset.location = String(location);
      place.addEventListener("click", () => pick(location));
      return place;
    });
    ui.stage = make("div", { className: "stage play-stage" }, ...ui.locations);

    area.append(
      make("h2", { textContent: "Play" }),
      ui.ask,
      make("div", { className: "play-controls" }, ui.status, ui.undo, ui.redo, ui.startOver,
           ui.download),
      ui.message,
      ui.stage,
      make("p", { className: "keys", textContent: KEYS_TEXT }),
      make("div", { className: "play-load" },
           make("label", { htmlFor: "play-text" },
                "Or paste a puzzle (N, then a weight and a strength per slice):"),
           ui.text, ui.playText));

    ui.playText.addEventListener("click", () => {
      const bytes = new TextEncoder().encode(ui.text.value);
      request({ source: "pasted", name: "", read: async () => bytes });
    });
    ui.undo.addEventListener("click", undo);
    ui.redo.addEventListener("click", redo);
    ui.startOver.addEventListener("click", startOver);
    ui.download.addEventListener("click", download);
    ui.askNew.addEventListener("click", () => {
      const next = waiting;
      hideAsk();
      if (next) start(next);
    });
    ui.askKeep.addEventListener("click", () => {
      hideAsk();
      resume();
    });
    draw(null);
  }

  function text(pointer) {
    return TarvoltWasm.readString(exports, pointer);
  }

  async function module() {
    if (!exports) exports = await TarvoltWasm.instantiate({});
    return exports;
  }

  function announce(sentence) {
    if (window.TarvoltPage) window.TarvoltPage.announce(sentence);
  }

  // The message under the controls, said by the page's live region too.
  function say(sentence, kind) {
    ui.message.textContent = sentence;
    ui.message.className = kind || "";
    ui.message.dataset.kind = kind || "";
    announce(sentence);
  }

  function showArea() {
    const area = $("play-area");
    area.hidden = false;
    $("game-kept").hidden = true;
    $("checker").dataset.mode = "play";
    // On a small screen the game starts below the files: it is brought into view.
    if (area.getBoundingClientRect().top > window.innerHeight / 2) {
      area.scrollIntoView({ block: "start" });
    }
  }

  // "1 move", "2 moves".
  const moveCount = (n) => `${TarvoltSlice.number(n)} move${n === 1 ? "" : "s"}`;

  function movesMade() {
    return game ? exports.tv_play_count() : 0;
  }

  // `next` ({source, name, read}) would start a new game. One with moves made is not given up
  // without asking.
  function request(next) {
    if (game && movesMade() > 0 && next.source !== game.source) {
      waiting = next;
      const from = game.name || "the pasted puzzle";
      const to = next.name || "the pasted puzzle";
      ui.askText.textContent = `Your game of ${from} has ${moveCount(movesMade())} made. ` +
        `Start a new game on ${to}, and lose ${movesMade() === 1 ? "it" : "them"}?`;
      ui.ask.hidden = false;
      announce(ui.askText.textContent);
      return;
    }
    hideAsk();
    start(next);
  }

  function hideAsk() {
    waiting = null;
    ui.ask.hidden = true;
  }

  // Starts a game on the puzzle's bytes, checked as the console checks an input file.
  async function start(next) {
    await module();
    let bytes;
    try {
      bytes = new Uint8Array(await next.read());
    } catch (error) {
      game = null;
      chosen = 0;
      say(`The browser could not read ${next.name}.`, "fault");
      draw(null);
      return;
    }
    const pointer = exports.tv_alloc(Math.max(bytes.length, 1));
    new Uint8Array(exports.memory.buffer, pointer, bytes.length).set(bytes);
    const fault = text(exports.tv_play_start(pointer, bytes.length));
    exports.tv_free(pointer);
    chosen = 0;
    if (fault === "") {
      // The bytes are kept, so that "Start over" plays the very puzzle again.
      game = { source: next.source, name: next.name, read: async () => bytes };
      drawState();
      say("Pick a location to move its top slice from.", "");
      // Where Tab and Enter play from, for one who plays by keyboard.
      ui.locations[0].focus();
    } else {
      game = null;
      draw(null);
      say(fault, "fault");
    }
  }

  function resume() {
    chosen = 0;
    drawState();
    say(`Back to your game of ${game.name || "the pasted puzzle"}: ` +
        `${moveCount(movesMade())} made.`, "");
  }

  function startOver() {
    if (!game) return;
    hideAsk();
    start(game);
  }

  // "Play it yourself", or a puzzle chosen while playing: the game on goes on if it is of that
  // puzzle, or no puzzle is chosen.
  function open(file) {
    showArea();
    if (game && (!file || file === game.source)) {
      resume();
      return;
    }
    if (!file) {
      draw(null);
      say("Choose a puzzle file first, or paste a puzzle below.", "fault");
      return;
    }
    request({ source: file, name: file.name, read: () => file.arrayBuffer() });
  }

  function pick(location) {
    if (!game) return;
    if (chosen === 0) {
      chosen = location;
      say(`From location ${location}: now pick where its top slice goes.`, "");
      drawState();
      return;
    }
    const from = chosen;
    chosen = 0;
    const source = state.stacks[from - 1];
    const slice = source[source.length - 1];
    const refusal = text(exports.tv_play_move(from, location));
    drawState();
    if (refusal !== "") {
      say(`Move ${from} ${location} refused: ${refusal}`, "refused");
    } else if (state.solved) {
      say(`Solved: every slice is at location 3, in order, after ` +
          `${moveCount(state.moves)}.`, "solved");
    } else {
      say(`Moved ${from} ${location}: slice ${slice} from location ${from} to location ` +
          `${location}. ${moveCount(state.moves)} made.`, "");
    }
  }

  function undo() {
    if (!game) return;
    chosen = 0;
    const undone = exports.tv_play_undo();
    drawState();
    say(undone ? "Move taken back." : "There is no move to take back.", "");
  }

  function redo() {
    if (!game) return;
    chosen = 0;
    const redone = exports.tv_play_redo();
    drawState();
    say(redone ? "Move made again." : "There is no move to make again.", "");
  }

  function download() {
    if (!game) return;
    const moves = text(exports.tv_play_moves());
    if (lastUrl) URL.revokeObjectURL(lastUrl);
    lastUrl = URL.createObjectURL(new Blob([moves], { type: "text/plain" }));
    const base = game.name.replace(/\.[^.]*$/, "") || "puzzle";
    const link = make("a", { href: lastUrl, download: `${base}-moves.txt` });
    document.body.append(link);
    link.click();
    link.remove();
  }

  function drawState() {
    draw(JSON.parse(text(exports.tv_play_state())));
  }

  // Draws the game, or an empty stage when none is on.
  function draw(next) {
    state = next;
    const moves = state ? state.moves : 0;
    ui.status.dataset.moves = String(moves);
    ui.status.dataset.solved = String(Boolean(state && state.solved));
    const count = TarvoltSlice.number(moves);
    ui.status.textContent = state && state.solved ? `Moves: ${count}, solved` : `Moves: ${count}`;
    ui.undo.disabled = !state || state.moves === 0;
    ui.redo.disabled = !state || state.redo === 0;
    ui.startOver.disabled = !state;
    ui.download.disabled = !state;
    const heaviest = state ? Math.max(1, ...state.weights) : 1;
    ui.stage.style.setProperty("--label-width",
                               state ? TarvoltSlice.labelWidth(state.weights, state.strengths)
                                     : "0px");
    ui.locations.forEach((place, index) => {
      const location = index + 1;
      const stack = state ? state.stacks[index] : [];  // bottom to top
      const top = stack.slice().reverse();
      ui.piles[index].replaceChildren(...top.map((slice) => TarvoltSlice.block(
        slice, state.weights[slice - 1], state.strengths[slice - 1], state.loads[slice - 1],
        heaviest)));
      place.dataset.slices = top.join(" ");
      place.classList.toggle("chosen", chosen === location);
      place.setAttribute("aria-pressed", String(chosen === location));
      // Its name: "Location 1", then what a screen reader says of its slices.
      place.querySelector(".announce").textContent =
        top.length === 1 ? `: slice ${top[0]}` :
        top.length ? `: slices ${top.join(", ")} from the top` : ": empty";
      place.disabled = !state;
    });
  }

  function onKey(event) {
    if (!game || $("play-area").hidden) return;
    const target = event.target;
    if (target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName))) {
      return;
    }
    const key = event.key.toLowerCase();
    const ctrl = event.ctrlKey || event.metaKey;
    let act = null;
    if (!ctrl && !event.altKey && ["1", "2", "3"].includes(key)) {
      // The focus follows the keys, so that Enter then acts where the keys last pointed.
      act = () => { ui.locations[Number(key) - 1].focus(); pick(Number(key)); };
    } else if (!ctrl && !event.altKey && key === "escape" && chosen !== 0) {
      act = () => { chosen = 0; drawState(); say("Pick dropped.", ""); };
    } else if ((!ctrl && !event.altKey && key === "u") || (ctrl && key === "z" && !event.shiftKey)) {
      act = undo;
    } else if ((!ctrl && !event.altKey && key === "r") || (ctrl && key === "y") ||
               (ctrl && key === "z" && event.shiftKey)) {
      act = redo;
    }
    if (!act) return;
    event.preventDefault();
    act();
  }

  function init() {
    const area = $("play-area");
    const play = $("play");
    if (!area || !play) return;
    build(area);
    play.addEventListener("click", () => open(window.TarvoltPage ? window.TarvoltPage.puzzle()
                                                                  : null));
    document.addEventListener("keydown", onKey);
  }

  // What check mode asks of the game.
  window.TarvoltPlay = {
    open: open,
    // A sentence saying that the game on is kept, '' when there is none.
    kept: () => game
      ? `Your game of ${game.name || "the pasted puzzle"} is kept, at ` +
        `${moveCount(movesMade())}: "Play it yourself" goes back to it.`
      : "",
  };

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", init);
  } else {
    init();
  }
})();
