import QtQuick
import Glimbrook

// The app's button, reached by Tab (its ring is the button's own) and
// pressed with Space (Return presses every focused button).
VorloButton {
    id: control
    focusPolicy: Qt.StrongFocus
    Keys.onSpacePressed: if (enabled) clicked()
}
