pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// "Storage Map": one bubble per filled segment, sized by the square root of
// its share; hovering or clicking one links it to the row with its id.
Rectangle {
    id: map
    required property OverviewViewModel viewModel
    objectName: "overviewStorageMap"
    property bool reduceMotion: false
    readonly property var bubbles: map.viewModel.filledSegments
    readonly property int columns: Math.max(1, Math.floor((width - 38 + 10) / (114 + 10)))
    // The bubbles stay the same items across refreshes: a clicked one keeps
    // the focus while its selection and mark change, and while other bubbles
    // come or go as their segments fill or empty.
    ListModel { id: shownBubbles }
    onBubblesChanged: ModelSync.syncById(shownBubbles, map.bubbles)
    Component.onCompleted: ModelSync.syncById(shownBubbles, map.bubbles)

    implicitHeight: column.implicitHeight + 38
    radius: 22
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Theme.gradients.heroBackdrop[0] }
        GradientStop { position: 0.5; color: Theme.gradients.heroBackdrop[1] }
        GradientStop { position: 1; color: Theme.gradients.heroBackdrop[2] }
    }

    Column {
        id: column
        x: 19
        y: 19
        width: map.width - 38
        spacing: 16
        Text {
            textFormat: Text.PlainText
            text: qsTr("Storage Map")
            font.family: Theme.fonts.title.family
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: "white"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            textFormat: Text.PlainText
            visible: map.bubbles.length === 0
            text: qsTr("Waiting for disk information.")
            font: Theme.fonts.body
            color: "white"
        }
        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: map.columns
            columnSpacing: 10
            rowSpacing: 12
            Repeater {
                model: shownBubbles
                delegate: CheckBox {
                    id: bubble
                    required property var model
                    objectName: "bubble_" + model.id
                    width: (column.width - (map.columns - 1) * 10) / map.columns
                    height: 112
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    // A check box, as a reader says its selection (the
                    // checked state of a push button goes unsaid): it shows
                    // the segment's selection, and a click, Space or a
                    // reader's press asks for the other.
                    Accessible.name: model.label + ", " + model.size
                    HeldCheckState {
                        control: bubble
                        state: bubble.model.selected ? Qt.Checked : Qt.Unchecked
                        onRequested: map.viewModel.selectSegment(bubble.model.id)
                    }
                    onHoveredChanged: map.viewModel.hover(hovered ? model.id : "")
                    indicator: null
                    contentItem: Item {}
                    background: backgroundBody
                    // Built at once, not deferred: bindings reach into it by id.
                    readonly property Item backgroundBody: Item {
                        Rectangle {
                            id: circle
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: Math.max(0, (86 - height) / 2)
                            width: bubble.model.diameter
                            height: width
                            radius: width / 2
                            // As the page goes, a bubble's row empties before
                            // the bubble itself is destroyed.
                            readonly property color tint: Theme.chart[bubble.model.color] ?? "transparent"
                            gradient: Gradient {
                                orientation: Gradient.Vertical
                                GradientStop { position: 0; color: Qt.rgba(circle.tint.r, circle.tint.g, circle.tint.b, 0.20) }
                                GradientStop { position: 1; color: Qt.rgba(circle.tint.r, circle.tint.g, circle.tint.b, 0.52) }
                            }
                            border.width: bubble.model.marked ? 3 : 1
                            border.color: bubble.model.marked ? "#ff2d55"
                                : Qt.rgba(circle.tint.r, circle.tint.g, circle.tint.b, 0.86)
                            Column {
                                anchors.centerIn: parent
                                spacing: 6
                                SymbolIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    symbol: bubble.model.symbol
                                    size: 21
                                    color: "white"
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: bubble.model.size
                                    font: Theme.numbersFont("metadataEmphasis")
                                    color: "white"
                                }
                            }
                            FocusRing { shown: bubble.visualFocus; parentRadius: circle.radius }
                        }
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            width: caption.implicitWidth + 10
                            height: caption.implicitHeight + 4
                            radius: height / 2
                            color: Qt.rgba(0, 0, 0, 0.82)
                            Text {
                                id: caption
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: bubble.model.label
                                font: Theme.fonts.micro
                                color: "white"
                            }
                        }
                    }
                }
            }
        }
    }
}
