.pragma library

// Whether `item` is `ancestor` or lies inside it.
function liesIn(item, ancestor) {
    for (let above = item; above; above = above.parent) {
        if (above === ancestor)
            return true
    }
    return false
}
