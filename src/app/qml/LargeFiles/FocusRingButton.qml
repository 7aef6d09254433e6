import QtQuick
import "../Lists"

// The app's button, reached by Tab, with a ring while it has keyboard focus.
VorloButton {
    id: control
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onSpacePressed: if (enabled) clicked()
    FocusRing { target: control }
}
