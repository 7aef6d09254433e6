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
