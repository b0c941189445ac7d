// Play mode: the user moves the slices of an instance by hand, and the checker's core, built
// into the page's WebAssembly module, judges every move as it is made. A refused move is not
// made; the page shows the sentence the checker gives for it. The moves made can be downloaded
// as a moves file that the console program accepts.
"use strict";

(function () {
  const KEYS_TEXT =
    "Keys: 1, 2, 3 pick the location to take the top slice from, then the one to put it on; " +
    "Esc drops the pick; U or Ctrl+Z undoes a move, R or Ctrl+Y redoes it.";

  const STYLE = `
#play-area { margin: 16px 0; }
#play-area h2 { font-size: 18px; margin: 0 0 8px; }
#play-area .play-load { display: flex; flex-direction: column; align-items: flex-start; gap: 6px; margin: 0 0 10px; }
#play-area .play-load label { display: flex; flex-direction: column; gap: 4px; font-size: 13px; color: var(--muted, #5c6773); }
#play-area textarea { font: 13px ui-monospace, monospace; width: min(28em, 90vw); height: 5em; }
#play-area .play-controls { display: flex; flex-wrap: wrap; gap: 8px; align-items: center; margin: 8px 0; }
#play-area button { font: inherit; font-size: 15px; padding: 4px 10px; }
#play-status { font-size: 16px; font-weight: 600; margin-right: 12px; }
#play-status[data-solved="true"] { color: var(--accept, #2e7d32); }
#play-message { min-height: 1.4em; margin: 4px 0 10px; }
#play-message.refused, #play-message.fault { border-left: 4px solid var(--reject, #b3261e); background: #fff; padding: 6px 10px; }
#play-message.solved { color: var(--accept, #2e7d32); font-weight: 600; }
#play-area .play-stage { display: flex; gap: 16px; align-items: stretch; }
#play-area .location {
  flex: 1 1 0; min-width: 0; display: flex; flex-direction: column; justify-content: flex-end;
  gap: 2px; font: inherit; text-align: left; color: inherit; cursor: pointer;
  background: #ebe7de; border: 0; border-bottom: 6px solid #8a8175; border-radius: 4px 4px 0 0;
  padding: 6px 8px 8px; min-height: 200px;
}
#play-area .location:focus-visible { outline: 3px solid var(--ink, #1d232b); outline-offset: 2px; }
#play-area .location.chosen { background: #dfe9f5; border-bottom-color: #2f5f8f; }
#play-area .location .name { margin: 0 0 auto; font-size: 15px; color: var(--muted, #5c6773); font-weight: 600; }
/* As wide as the weight calls for, as in the replay: a floor that holds the label, and of the
   rest a share in proportion to the weight, which the heaviest slice fills. */
#play-area .slice {
  --floor: min(100%, max(40%, 14em));
  width: calc(var(--floor) + (100% - var(--floor)) * var(--share, 1));
  align-self: center; box-sizing: border-box;
  display: grid; grid-template-columns: 2.2em 1fr auto; column-gap: 8px; align-items: center;
  background: var(--block, #fff); border: 1px solid var(--line, #c9ccd1); border-radius: 3px;
  padding: 2px 6px; font-size: 12px; line-height: 1.3;
}
#play-area .slice .number { font-size: 17px; font-weight: 700; text-align: center; }
#play-area .slice .facts { color: var(--muted, #5c6773); overflow-wrap: anywhere; }
#play-area .slice .load { white-space: nowrap; font-variant-numeric: tabular-nums; }
#play-area .location.chosen .slice:first-of-type { outline: 3px solid #2f5f8f; outline-offset: -1px; }
#play-area .keys { color: var(--muted, #5c6773); font-size: 13px; margin-top: 12px; }
/* A phone has no room for three locations side by side: they stand one above the other. */
@media (max-width: 600px) {
  #play-area .play-stage { flex-direction: column; gap: 10px; }
  #play-area .location { flex: none; min-height: 0; }
  #play-area .slice { --floor: 100%; }
}
`;

  let exports = null;  // the module, once instantiated
  let playing = false; // an instance has passed and its game is on
  let chosen = 0;      // the location picked to move from, 1 to 3; 0 for none
  let fileName = "";   // the instance's file name, for the moves file's name
  let lastUrl = null;  // the last download's object URL, freed at the next one

  const ui = {};

  function element(tag, props, ...children) {
    const node = document.createElement(tag);
    Object.assign(node, props || {});
    node.append(...children);
    return node;
  }

  function build(area) {
    document.head.append(element("style", { textContent: STYLE }));
    ui.text = element("textarea", { id: "play-text", spellcheck: false });
    ui.playText = element("button", { id: "play-pasted", type: "button",
                                      textContent: "Play the pasted puzzle" });
    ui.undo = element("button", { id: "undo", type: "button", textContent: "Undo (U)" });
    ui.redo = element("button", { id: "redo", type: "button", textContent: "Redo (R)" });
    ui.download = element("button", { id: "download-moves", type: "button",
                                      textContent: "Download moves" });
    ui.status = element("span", { id: "play-status" });
    ui.message = element("p", { id: "play-message" });
    ui.message.setAttribute("role", "status");
    ui.message.setAttribute("aria-live", "polite");
    ui.locations = [1, 2, 3].map((location) => {
      const button = element("button", { type: "button", className: "location" });
      button.dataset.location = String(location);
      button.addEventListener("click", () => pick(location));
      return button;
    });
    ui.stage = element("div", { className: "play-stage" }, ...ui.locations);

    area.append(
      element("h2", { textContent: "Play" }),
      element("div", { className: "play-load" },
              element("label", {}, "Or paste a puzzle (N, then a weight and a strength per slice):",
                      ui.text),
              ui.playText),
      element("div", { className: "play-controls" }, ui.status, ui.undo, ui.redo, ui.download),
      ui.message,
      ui.stage,
      element("p", { className: "keys", textContent: KEYS_TEXT }));

    ui.playText.addEventListener("click", () => {
      fileName = "";
      start(new TextEncoder().encode(ui.text.value));
    });
    ui.undo.addEventListener("click", undo);
    ui.redo.addEventListener("click", redo);
    ui.download.addEventListener("click", download);
    draw(null);
  }

  function text(pointer) {
    return TarvoltWasm.readString(exports, pointer);
  }

  async function module() {
    if (!exports) exports = await TarvoltWasm.instantiate({});
    return exports;
  }

  function say(sentence, kind) {
    ui.message.textContent = sentence;
    ui.message.className = kind || "";
    ui.message.dataset.kind = kind || "";
  }

  // Starts a game on the instance's bytes, checked as the console checks an input file.
  async function start(bytes) {
    await module();
    const pointer = exports.tv_alloc(Math.max(bytes.length, 1));
    new Uint8Array(exports.memory.buffer, pointer, bytes.length).set(bytes);
    const fault = text(exports.tv_play_start(pointer, bytes.length));
    exports.tv_free(pointer);
    playing = fault === "";
    chosen = 0;
    if (playing) {
      say("Pick a location to move its top slice from.", "");
    } else {
      say(fault, "fault");
    }
    draw(playing ? JSON.parse(text(exports.tv_play_state())) : null);
  }

  async function startFromFile() {
    const area = document.getElementById("play-area");
    area.hidden = false;
    document.getElementById("checker").dataset.mode = "play";
    const input = document.getElementById("puzzle-file");
    const file = input && input.files && input.files[0];
    if (!file) {
      playing = false;
      draw(null);
      say("Choose a puzzle file first, or paste a puzzle below.", "fault");
      return;
    }
    fileName = file.name;
    // The file's own bytes, so that the core reads what the console would.
    await start(new Uint8Array(await file.arrayBuffer()));
    // Where Tab and Enter play from, for one who plays by keyboard.
    if (playing) ui.locations[0].focus();
  }

  function pick(location) {
    if (!playing) return;
    if (chosen === 0) {
      chosen = location;
      say(`From location ${location}: now pick where its top slice goes.`, "");
      drawState();
      return;
    }
    const from = chosen;
    chosen = 0;
    const refusal = text(exports.tv_play_move(from, location));
    const state = JSON.parse(text(exports.tv_play_state()));
    if (refusal !== "") {
      say(`Move ${from} ${location} refused: ${refusal}`, "refused");
    } else if (state.solved) {
      say(`Solved: every slice is at location 3, in order, after ${state.moves} moves.`,
          "solved");
    } else {
      say(`Moved ${from} ${location}.`, "");
    }
    draw(state);
  }

  function undo() {
    if (!playing) return;
    chosen = 0;
    say(exports.tv_play_undo() ? "Move taken back." : "There is no move to take back.", "");
    drawState();
  }

  function redo() {
    if (!playing) return;
    chosen = 0;
    say(exports.tv_play_redo() ? "Move made again." : "There is no move to make again.", "");
    drawState();
  }

  function download() {
    if (!playing) return;
    const moves = text(exports.tv_play_moves());
    if (lastUrl) URL.revokeObjectURL(lastUrl);
    lastUrl = URL.createObjectURL(new Blob([moves], { type: "text/plain" }));
    const base = fileName.replace(/\.[^.]*$/, "") || "puzzle";
    const link = element("a", { href: lastUrl, download: `${base}-moves.txt` });
    document.body.append(link);
    link.click();
    link.remove();
  }

  function drawState() {
    draw(JSON.parse(text(exports.tv_play_state())));
  }

  function sliceBlock(state, slice, heaviest) {
    const weight = state.weights[slice - 1];
    const strength = state.strengths[slice - 1];
    const load = state.loads[slice - 1];
    const block = element("div", { className: "slice" },
                          element("span", { className: "number", textContent: String(slice) }),
                          element("span", { className: "facts",
                                            textContent: `w ${weight}  s ${strength}` }),
                          element("span", { className: "load",
                                            textContent: `load ${load}` }));
    block.dataset.slice = String(slice);
    block.dataset.load = String(load);
    block.style.setProperty("--share", String(weight / heaviest));
    block.title = `Slice ${slice}: weight ${weight}, strength ${strength}, bearing ${load}`;
    return block;
  }

  // Draws the game, or an empty stage when none is on.
  function draw(state) {
    const moves = state ? state.moves : 0;
    ui.status.dataset.moves = String(moves);
    ui.status.dataset.solved = String(Boolean(state && state.solved));
    ui.status.textContent = state && state.solved ? `Moves: ${moves}, solved` : `Moves: ${moves}`;
    ui.undo.disabled = !state || state.moves === 0;
    ui.redo.disabled = !state || state.redo === 0;
    ui.download.disabled = !state;
    const heaviest = state ? Math.max(1, ...state.weights) : 1;
    ui.locations.forEach((button, index) => {
      const location = index + 1;
      const stack = state ? state.stacks[index] : [];  // bottom to top
      const top = stack.slice().reverse();
      button.replaceChildren(element("span", { className: "name",
                                               textContent: `Location ${location}` }),
                             ...top.map((slice) => sliceBlock(state, slice, heaviest)));
      button.dataset.slices = top.join(" ");
      button.classList.toggle("chosen", chosen === location);
      button.setAttribute("aria-pressed", String(chosen === location));
      button.setAttribute("aria-label", `Location ${location}: ` +
                          (top.length ? `slices ${top.join(", ")} from the top` : "empty"));
      button.disabled = !state;
    });
  }

  function onKey(event) {
    if (!playing || document.getElementById("play-area").hidden) return;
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
      act = () => { chosen = 0; say("Pick dropped.", ""); drawState(); };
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
    const area = document.getElementById("play-area");
    const button = document.getElementById("play");
    if (!area || !button) return;
    build(area);
    button.addEventListener("click", startFromFile);
    // While playing, another puzzle file chosen is the next game.
    document.getElementById("puzzle-file").addEventListener("change", () => {
      if (document.getElementById("checker").dataset.mode === "play") startFromFile();
    });
    document.addEventListener("keydown", onKey);
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", init);
  } else {
    init();
  }
})();
