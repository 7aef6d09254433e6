.pragma library

// Brings a ListModel in line with a list of plain objects in place, so the
// delegates keep their identity (and their animations) across refreshes.
// A change of length makes every row afresh: a list whose rows change kind
// (the sidebar's) needs its delegates chosen again.
function sync(model, entries) {
    if (model.count !== entries.length) {
        model.clear()
        for (let i = 0; i < entries.length; ++i)
            model.append(entries[i])
        return
    }
    for (let i = 0; i < entries.length; ++i)
        model.set(i, entries[i])
}

// Like sync, for entries of one kind that each carry an `id`: a row whose id
// stays keeps its delegate (and with it the focus) when others come or go.
function syncById(model, entries) {
    const wanted = {}
    for (let i = 0; i < entries.length; ++i)
        wanted[entries[i].id] = true
    for (let i = model.count - 1; i >= 0; --i) {
        if (wanted[model.get(i).id] !== true)
            model.remove(i)
    }
    for (let i = 0; i < entries.length; ++i) {
        const at = indexOfId(model, entries[i].id, i)
        if (at < 0) {
            model.insert(i, entries[i])
            continue
        }
        if (at !== i)
            model.move(at, i, 1)
        model.set(i, entries[i])
    }
}

function indexOfId(model, id, from) {
    for (let i = from; i < model.count; ++i) {
        if (model.get(i).id === id)
            return i
    }
    return -1
}
