.pragma library

// The index `step` places on from `index` among `count` items, round from
// the last to the first and back, passing over the ones `canChoose` turns
// down; -1 when none can be chosen. From -1 a step forward lands on the
// first that can be, a step back on the last.
function stepped(count, index, step, canChoose) {
    const from = index >= 0 ? index : (step > 0 ? -1 : count)
    for (let moved = 1; moved <= count; ++moved) {
        const next = ((from + step * moved) % count + count) % count
        if (canChoose(next))
            return next
    }
    return -1
}

// The step an arrow key asks of a group of choices, as in a desktop's radio
// group: back for Left and Up, on for Right and Down; 0 for any other key.
function arrowStep(key) {
    switch (key) {
    case Qt.Key_Left:
    case Qt.Key_Up:
        return -1
    case Qt.Key_Right:
    case Qt.Key_Down:
        return 1
    default:
        return 0
    }
}
