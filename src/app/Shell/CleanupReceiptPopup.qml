import QtQuick
import QtQuick.Controls
import Glimbrook

// The cleanup receipt over the whole window, for a screen that shows it in
// place: made once with the screen, it holds the keyboard every time it
// opens, on "Done", until it closes. Its sheet is named after it
// (`<objectName>Sheet`).
Popup {
    id: popup
    property var receipt: ({})
    // The control that takes the focus once the receipt closes, if any.
    property Item returnFocus: null
    signal dismissed()

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    background: null
    onOpened: receiptBody.takeFocus()
    onClosed: if (returnFocus && returnFocus.visible && returnFocus.enabled) returnFocus.forceActiveFocus(Qt.TabFocusReason)
    // The receipt's card is the dialog a screen reader hears; the pop-up
    // around it says nothing of its own.
    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.ignored"
        value: true
    }
    contentItem: receiptBody
    // Built at once, not deferred: the focus reaches into it.
    readonly property CleanupReceiptSheet receiptBody: CleanupReceiptSheet {
        objectName: popup.objectName + "Sheet"
        receipt: popup.receipt
        onClosed: popup.dismissed()
    }
}
