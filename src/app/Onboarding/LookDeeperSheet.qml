import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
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
        id: body
        // A path rather than an effect, so that every renderer draws it; its
        // edge runs under the middle of the border.
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: body.width
                    y2: body.height
                    GradientStop { position: 0.0; color: Theme.colors.statusSafeFill }
                    GradientStop { position: 1.0; color: Theme.colors.surfaceBase }
                }
                PathSvg {
                    // The card's outline, half a pixel in: corners of 15.5.
                    readonly property real q: 15.5
                    readonly property real left: 0.5
                    readonly property real right: body.width - 0.5
                    readonly property real bottom: body.height - 0.5
                    path: `M ${left + q} ${left} H ${right - q} A ${q} ${q} 0 0 1 ${right} ${left + q}`
                          + ` V ${bottom - q} A ${q} ${q} 0 0 1 ${right - q} ${bottom}`
                          + ` H ${left + q} A ${q} ${q} 0 0 1 ${left} ${bottom - q}`
                          + ` V ${left + q} A ${q} ${q} 0 0 1 ${left + q} ${left} Z`
                }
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
