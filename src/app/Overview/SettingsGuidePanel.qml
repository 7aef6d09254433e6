import QtQuick
import QtQuick.Window
import Glimbrook

// The floating panel that holds the guide: frameless, above other windows,
// in the top-right corner of the screen while a guide is shown.
Window {
    id: panel
    required property SettingsGuidePanelViewModel viewModel
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: view.implicitWidth
    height: view.implicitHeight
    visible: viewModel.shown
    title: viewModel.title

    function place() {
        const at = viewModel.position(width, height)
        if (x !== at.x || y !== at.y) {
            x = at.x
            y = at.y
        }
    }
    onVisibleChanged: if (visible) place()
    Component.onCompleted: if (visible) place()
    Timer { interval: 1000; repeat: true; running: panel.visible; onTriggered: panel.place() }

    SettingsGuideView {
        id: view
        viewModel: panel.viewModel
    }
}
