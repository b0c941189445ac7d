// Checks one instance, and the moves file when there is one, in the core, away from the page's
// own thread. The page reads each file and sends it here as it reads it, a chunk at a time;
// when both are in, it asks for the check. The core then reads them through the shim, just as
// the console reads its files, and each chunk is let go once the core has read past it.
'use strict';

const INSTANCE_FD = 3;
const MOVES_FD = 4;
// The descriptors the core takes for a file that could not be read (see check_exports.cpp).
const MISSING_FD = -2;
const UNREADABLE_FD = -1;

const chunks = { instance: [], moves: [] };
const readers = {};
// The module is compiled while the files are read.
const ready = TarvoltWasm.instantiate(readers);

// The shim's reader over the chunks received for `which`, in order; empty at their end.
function chunkReader(which) {
  const queue = chunks[which];
  let at = 0;
  return function read(length) {
    while (queue.length > 0 && at === queue[0].length) {
      queue.shift();
      at = 0;
    }
    if (queue.length === 0) return new Uint8Array(0);
    const part = queue[0].subarray(at, at + length);
    at += part.length;
    return part;
  };
}

// The descriptor of `file` ({name, failure}) for the core, its reader put in place.
function descriptor(file, which, fd) {
  if (file.failure === 'missing') return MISSING_FD;
  if (file.failure) return UNREADABLE_FD;
  readers[fd] = chunkReader(which);
  return fd;
}

function check(instance, moves) {
  return ready.then((core) => {
    const text = (pointer) => TarvoltWasm.readString(core, pointer);
    const [instanceName, instanceLength] = TarvoltWasm.writeString(core, instance.name);
    const instanceFd = descriptor(instance, 'instance', INSTANCE_FD);
    if (!moves) {
      const slices = core.tv_check_instance(instanceFd, instanceName, instanceLength);
      return { type: 'done', slices: slices, verdict: text(core.tv_verdict()),
               explanation: text(core.tv_explanation()), replay: '' };
    }
    const [movesName, movesLength] = TarvoltWasm.writeString(core, moves.name);
    const movesFd = descriptor(moves, 'moves', MOVES_FD);
    core.tv_check(instanceFd, movesFd, instanceName, instanceLength, movesName, movesLength);
    return { type: 'done', verdict: text(core.tv_verdict()),
             explanation: text(core.tv_explanation()), replay: text(core.tv_replay_page()) };
  });
}

onmessage = function (event) {
  const message = event.data;
  if (message.type === 'chunk') {
    chunks[message.file].push(new Uint8Array(message.buffer));
    return;
  }
  check(message.instance, message.moves)
    .then((result) => postMessage(result))
    .catch((error) => {
      postMessage({ type: 'failed', message: String(error && error.message || error) });
    });
};
