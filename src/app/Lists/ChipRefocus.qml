import QtQuick

// Gives the focus back to a chip chosen while it had the keyboard. A repeater
// over chip values makes every chip anew when any value changes (the chosen
// one's selection, the counts), and the focus falls back to what holds the
// row; once the new chips stand, the chip with the chosen filter takes it
// back, by the reason the old one had it (so a clicked chip shows no ring).
// Each chip carries a `filter` property. An item only so it knows the
// window's focus; it draws nothing.
Item {
    id: keeper
    visible: false
    required property Item row
    required property Repeater repeater

    // The filter of the chip that had the focus when it was chosen, until
    // its new form has taken the focus back, and the reason it had it by.
    property string pendingFilter: ""
    property int pendingReason: Qt.TabFocusReason

    // `reason`: the Qt.FocusReason the chosen chip had the keyboard by, or -1
    // when it had none.
    function chosen(filter, reason) {
        pendingFilter = reason >= 0 ? filter : ""
        pendingReason = reason
        later.restart()
    }
    // Called when the chips' values change: the new chips are made then.
    function chipsRemade() {
        if (pendingFilter !== "")
            later.restart()
    }
    // Whether the focus fell back to what holds the row, as it does when the
    // focused chip goes away.
    function focusFellBack() {
        const focused = keeper.Window.activeFocusItem
        for (let item = row; item; item = item.parent) {
            if (item === focused)
                return true
        }
        return focused === null
    }
    function restore() {
        if (pendingFilter === "" || !focusFellBack())
            return
        for (let index = 0; index < repeater.count; ++index) {
            const chip = repeater.itemAt(index)
            if (chip && chip.filter === pendingFilter) {
                chip.forceActiveFocus(pendingReason)
                pendingFilter = ""
                return
            }
        }
    }
    Timer {
        id: later
        interval: 0
        onTriggered: keeper.restore()
    }
}
