import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Glimbrook

// The look-deeper sheet of the main window: the view on a green-to-page
// gradient, 580 wide; "Not now" and the end of the flow close it, which
// stops its probing.
Popup {
    id: sheet
    required property MainWindowViewModel windowModel
    required property LookDeeperFactory factory
    objectName: "lookDeeperSheet"
    modal: true
    visible: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: 580
    padding: 32

    // Screen readers hear the pop-up itself as a dialog: it has the sheet's name.
    Binding {
        target: sheet.contentItem ? sheet.contentItem.parent : null
        property: "Accessible.name"
        value: sheet.contentItem ? (sheet.contentItem as LookDeeperView).model.texts.title : ""
    }

    // From the good-state fill at the top leading corner to the page colour
    // at the bottom trailing one.
    background: backgroundBody
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Item backgroundBody: Item {
        Rectangle {
            id: shape
            anchors.fill: parent
            radius: 16
            visible: false
        }
        LinearGradient {
            anchors.fill: parent
            source: shape
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.colors.statusSafeFill }
                GradientStop { position: 1.0; color: Theme.colors.surfaceBase }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.borderSubtle
        }
    }

    contentItem: LookDeeperView {
        factory: sheet.factory
        context: "sheet"
        onNotNow: sheet.windowModel.dismissSheet("lookDeeper")
        onFinished: sheet.windowModel.dismissSheet("lookDeeper")
    }
}
