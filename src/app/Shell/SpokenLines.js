.pragma library

// The lines a sheet shows, as one text a screen reader says with the sheet's
// name: each line given, or each line of a list, the empty ones left out. A
// line that ends a sentence is followed by the next as a sentence is, not by
// a comma after its stop.
function joined(parts) {
    const lines = []
    for (let i = 0; i < parts.length; ++i) {
        const part = parts[i]
        const each = typeof part === "string" ? [part] : part
        for (let j = 0; j < each.length; ++j) {
            const line = typeof each[j] === "string" ? each[j] : each[j].text
            if (line !== undefined && line !== "")
                lines.push(line)
        }
    }
    let said = ""
    for (let k = 0; k < lines.length; ++k) {
        if (said !== "")
            said += /[.!?\u2026]$/.test(said) ? " " : ", "
        said += lines[k]
    }
    return said
}
