import QtQuick
import Glimbrook

// The pointer's side of a choice in a group of choices (a segment, a chip, a
// copy to keep), filling the choice: as in a desktop's radio group, a press
// hands the choice the keyboard, so the arrows go on from there, with no
// focus ring (the ring shows where the keyboard put the focus). `clicked`
// chooses.
MouseArea {
    id: press
    // The choice: the item it fills.
    readonly property Item choice: parent
    // The Qt.FocusReason the choice took the keyboard by; -1 while it has none.
    readonly property alias focusReason: origin.reason
    // Whether the choice's focus ring shows.
    readonly property bool ringShown: choice !== null && choice.activeFocus
                                      && origin.reason !== Qt.MouseFocusReason
    anchors.fill: parent
    onPressed: choice.forceActiveFocus(Qt.MouseFocusReason)

    FocusOrigin {
        id: origin
        target: press.choice
    }
}
