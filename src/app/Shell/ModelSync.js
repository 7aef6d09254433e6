.pragma library

// Brings a ListModel in line with a list of plain objects in place, so the
// delegates keep their identity (and their animations) across refreshes.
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
