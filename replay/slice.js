// The drawing of a slice, for the replay page, the checking page and play mode alike: a slab as
// wide as its weight calls for, with its load as a bar against its strength along its foot,
// behind its number, weight, strength and load. Its look is slice.css's.
var TarvoltSlice = (function () {
  'use strict';

  // One way to write a number everywhere: grouped by thousands, "1,000".
  const number = (n) => n.toLocaleString('en-US');

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // `slice` counts from 1; `heaviest` is the instance's largest weight. `extraClass` marks a
  // slice that a fault concerns (moving, ghost, wanted-slice); `wouldBear` says the load is the
  // one a refused move would put on it.
  function block(slice, weight, strength, load, heaviest, extraClass, wouldBear) {
    const node = element('div', 'slice' + (extraClass ? ' ' + extraClass : ''));
    node.dataset.slice = String(slice);
    node.dataset.weight = String(weight);
    node.dataset.strength = String(strength);
    node.dataset.load = String(load);
    const share = strength > 0 ? load / strength : load > 0 ? 2 : 1;
    if (load > strength) node.classList.add('overloaded');
    else if (load === strength) node.classList.add('full');
    else if (share >= 0.75) node.classList.add('near');
    node.title = 'Slice ' + slice + ': weight ' + number(weight) + ', strength ' +
      number(strength) + ', bears ' + number(load);

    const slab = element('span', 'slab');
    node.style.setProperty('--share', (heaviest > 0 ? weight / heaviest : 1).toFixed(6));
    const fill = element('span', 'fill');
    fill.style.width = Math.min(100, share * 100).toFixed(1) + '%';
    slab.append(fill);
    node.append(slab);
    node.append(element('span', 'number', String(slice)));
    node.append(element('span', 'weight', 'w ' + number(weight)));
    node.append(element('span', 'strength', 's ' + number(strength)));
    node.append(element('span', 'load', (wouldBear ? 'would bear ' : 'load ') + number(load)));
    return node;
  }

  // The longest label in characters of the labels' font, for the --label-width that holds it:
  // the slice number is larger, the gaps and the room at the ends about a character each, and a
  // load at most the largest strength. Only the load that a refused move would put on a slice
  // can be longer; it may spill over.
  function labelWidth(weights, strengths) {
    const loadChars = ('load ' + number(Math.max(...strengths))).length;
    const labelChars = Math.max(...weights.map((w, index) =>
      1.4 * String(index + 1).length + ('w ' + number(w)).length +
      ('s ' + number(strengths[index])).length)) + loadChars + 4;
    return labelChars.toFixed(1) + 'ch';
  }

  return { number: number, element: element, block: block, labelWidth: labelWidth };
})();
