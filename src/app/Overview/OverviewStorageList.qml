pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// "Startup Disk": the used line, the bar of the filled segments and one
// clickable entry per segment, beside the storage map.
Rectangle {
    id: list
    required property OverviewViewModel viewModel
    property bool reduceMotion: false
    objectName: "overviewStorageList"
    readonly property var entries: list.viewModel.filledSegments
    onEntriesChanged: ModelSync.syncById(shownEntries, list.entries)
    Component.onCompleted: ModelSync.syncById(shownEntries, list.entries)
    implicitHeight: column.implicitHeight + 30
    radius: 16
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Theme.gradients.heroBackdrop[0] }
        GradientStop { position: 1; color: Theme.gradients.heroBackdrop[2] }
    }

    Column {
        id: column
        x: 15
        y: 15
        width: list.width - 30
        spacing: 12
        Row {
            spacing: 6
            SymbolIcon { symbol: "internaldrive"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                text: qsTr("Startup Disk")
                font: Theme.fonts.headline
                color: "white"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: list.viewModel.diskKnown
            text: list.viewModel.diskUsed + qsTr(" of ") + list.viewModel.diskTotal + qsTr(" used")
            font: Theme.fonts.metadata
            color: "white"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
        }
        OverviewDiskBar {
            viewModel: list.viewModel
            visible: list.viewModel.diskKnown
            filledOnly: true
            width: parent.width
            height: 14
            reduceMotion: list.reduceMotion
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.2) }
        // The entries stay the same items across refreshes: a pressed one
        // keeps the focus while its selection changes, so a screen reader
        // hears the change on it.
        ListModel { id: shownEntries }
        Repeater {
            model: shownEntries
            delegate: CheckBox {
                id: entry
                required property var model
                objectName: "storageEntry_" + model.id
                width: column.width
                height: Math.max(30, label.implicitHeight + 8)
                focusPolicy: Qt.StrongFocus
                // A check box, as the map's bubbles are.
                Accessible.name: model.label + ", " + model.size
                HeldCheckState {
                    control: entry
                    state: entry.model.selected ? Qt.Checked : Qt.Unchecked
                    onRequested: list.viewModel.selectSegment(entry.model.id)
                }
                indicator: null
                background: Rectangle {
                    radius: 7
                    color: Qt.rgba(1, 1, 1, entry.model.selected ? 0.23 : 0.07)
                    FocusRing { shown: entry.visualFocus; parentRadius: 7 }
                }
                contentItem: contentBody
                // Built at once, not deferred: bindings reach into it by id.
                readonly property Row contentBody: Row {
                    leftPadding: 7
                    rightPadding: 7
                    spacing: 7
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7; height: 7; radius: 3.5
                        // As the page goes, an entry's row empties before
                        // the entry itself is destroyed.
                        color: Theme.chart[entry.model.color] ?? "transparent"
                    }
                    Text {
                        id: label
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: entry.width - 14 - 14 - 7 - size.width - 4
                        text: entry.model.label
                        maximumLineCount: 2
                        wrapMode: Text.WordWrap
                        font: Theme.fonts.metadataEmphasis
                        color: "white"
                    }
                    Text {
                        id: size
                        textFormat: Text.PlainText
                        objectName: "storageEntrySize_" + entry.model.id
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.model.size
                        font: Theme.numbersFont("metadataEmphasis")
                        color: "white"
                    }
                }
            }
        }
    }
}
