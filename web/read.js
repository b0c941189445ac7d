// Reads a chosen file on the page's own thread, where every engine can read it (WebKit lets no
// worker read a Blob of a page opened from disk), a slice at a time, each slice handed on as an
// ArrayBuffer that can be transferred to the worker.
var TarvoltRead = (function () {
  'use strict';

  // A slice a MiB long keeps the bar moving on a long file, costs little per slice, and keeps
  // no more than a MiB of it on this thread at once.
  const CHUNK_SIZE = 1 << 20;

  // Why `error`, from reading a File, means the file cannot be read: 'missing' when it was not
  // there any more (deleted or renamed after it was chosen), else 'unreadable' (changed since,
  // or not readable at all).
  function failureOf(error) {
    return error && error.name === 'NotFoundError' ? 'missing' : 'unreadable';
  }

  // Reads `file` from its start to its end, calling `onChunk(buffer)` for each slice in order;
  // `stillWanted()` false stops it early. Resolves to null when the whole file was read, to
  // 'missing' or 'unreadable' when it could not be, and to 'stopped' when it was no longer
  // wanted. Even an empty file is read once, so that one gone is found out.
  async function read(file, onChunk, stillWanted) {
    let position = 0;
    do {
      let buffer;
      try {
        buffer = await file.slice(position, position + CHUNK_SIZE).arrayBuffer();
      } catch (error) {
        return failureOf(error);
      }
      if (!stillWanted()) return 'stopped';
      // The buffer is the caller's now, to transfer: its length first.
      const length = buffer.byteLength;
      position += length;
      onChunk(buffer);
      // A file that is shorter than it was when it was chosen has changed under the page.
      if (length === 0 && position < file.size) return 'unreadable';
    } while (position < file.size);
    return null;
  }

  // The integers at the start of `bytes` (at most `limit` bytes of it), as the core would read
  // them, and whether those were all of it: enough to guess what kind of file it is. Anything
  // that is not white space or an integer ends the list.
  function leadingNumbers(bytes, limit) {
    const whole = bytes.length <= limit;
    const text = new TextDecoder().decode(bytes.subarray(0, limit));
    const numbers = [];
    const words = text.split(/\s+/).filter((word) => word !== '');
    // A cut word at the end of a part is no number of the file.
    if (!whole) words.pop();
    for (const word of words) {
      if (!/^[+-]?\d{1,10}$/.test(word)) return { numbers: numbers, whole: false };
      numbers.push(Number(word));
    }
    return { numbers: numbers, whole: whole };
  }

  // A file whose numbers are all locations, in pairs: what a moves file holds.
  function looksLikeMoves(start) {
    const { numbers, whole } = start;
    return numbers.length >= 2 && numbers.every((n) => n >= 1 && n <= 3) &&
      (!whole || numbers.length % 2 === 0);
  }

  // A file of N, 2 to 20, then N pairs and nothing more: what a puzzle file holds.
  function looksLikePuzzle(start) {
    const { numbers, whole } = start;
    return whole && numbers.length >= 1 && numbers[0] >= 2 && numbers[0] <= 20 &&
      numbers.length === 1 + 2 * numbers[0];
  }

  return {
    CHUNK_SIZE: CHUNK_SIZE,
    read: read,
    leadingNumbers: leadingNumbers,
    looksLikeMoves: looksLikeMoves,
    looksLikePuzzle: looksLikePuzzle,
  };
})();
