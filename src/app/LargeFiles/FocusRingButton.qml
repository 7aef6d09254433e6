import QtQuick
import Glimbrook

// The app's button, reached by Tab (its ring is the button's own) and
// pressed with Return as well as Space.
VorloButton {
    id: control
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onSpacePressed: if (enabled) clicked()
}
