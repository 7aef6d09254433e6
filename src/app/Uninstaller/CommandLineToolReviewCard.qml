pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// One tool in the removal review: its name, status and size, then what
// happens to it. A standalone tool lists the paths that go to the Trash, the
// settings that go with them, the background jobs stopped first and what
// stays; a package manager's tool shows the command that removes it, which
// can be selected and, when the manager is missing, copied.
Rectangle {
    id: card
    required property var values
    signal copyRequested(string id)

    readonly property bool isManaged: values.kind === "managed"
    readonly property var status: values.status

    implicitHeight: lines.implicitHeight + 24
    radius: 14
    color: Theme.colors.surfaceCard
    border.width: 1
    border.color: Theme.colors.borderSubtle
    Accessible.role: Accessible.Grouping
    Accessible.name: values.name + ", " + values.size + (status.text !== "" ? ", " + status.text : "")

    function toneColor(tone) {
        return tone === "safe" ? Theme.colors.statusSafeText
            : tone === "danger" ? Theme.colors.statusDangerText
            : Theme.colors.statusCheckText
    }

    Column {
        id: lines
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(nameText.implicitHeight, 20)
            Text {
                id: nameText
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - trailing.width - 8
                text: card.values.name
                elide: Text.ElideMiddle
                font: Theme.fonts.rowTitle
                color: Theme.colors.textPrimary
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                BusyIndicator {
                    objectName: "toolStatusProgress"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.status.kind === "progress"
                    running: visible
                    width: 18
                    height: 18
                    Accessible.ignored: true
                }
                Row {
                    objectName: "toolStatusLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.status.kind === "label"
                    spacing: 4
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: card.status.kind === "label" ? card.status.symbol : "checkmark"
                        size: 13
                        color: card.toneColor(card.status.tone)
                        Accessible.ignored: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.status.text
                        font: Theme.fonts.metadataEmphasis
                        color: card.toneColor(card.status.tone)
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.values.size
                    font: Theme.numbersFont("metadataEmphasis")
                    color: Theme.colors.textSecondary
                }
            }
        }

        // ---- A standalone tool ----
        Repeater {
            model: card.isManaged ? [] : card.values.removalPaths
            delegate: Text {
                textFormat: Text.PlainText
                required property var modelData
                width: lines.width
                text: modelData
                elide: Text.ElideMiddle
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
            }
        }
        DetailLine {
            text: card.isManaged ? "" : card.values.settingsLine
            color: Theme.colors.statusCheckText
        }
        Repeater {
            model: card.isManaged ? [] : card.values.backgroundJobLines
            delegate: DetailLine {
                required property var modelData
                text: modelData
                color: Theme.colors.statusCheckText
            }
        }
        DetailLine {
            text: card.isManaged ? "" : card.values.keptLine
            color: Theme.colors.textSecondary
        }
        DetailLine {
            objectName: "toolFailure"
            text: card.isManaged ? "" : card.values.failure
            color: Theme.colors.statusDangerText
        }

        // ---- A package manager's tool ----
        Item {
            visible: card.isManaged
            width: parent.width
            height: visible ? Math.max(command.implicitHeight, copyButton.visible ? copyButton.height : 0) : 0
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (copyButton.visible ? copyButton.width + 8 : 0)
                spacing: 8
                TextEdit {
                    id: command
                    textFormat: Text.PlainText
                    objectName: "toolCommand"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (contextText.visible ? contextText.implicitWidth + 8 : 0))
                    clip: true
                    text: card.isManaged ? card.values.command : ""
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    font.family: "monospace"
                    font.pixelSize: Theme.fonts.metadata.pixelSize
                    color: Theme.colors.textPrimary
                    selectionColor: Theme.colors.actionPrimary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    id: contextText
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text !== ""
                    text: card.isManaged ? card.values.context : ""
                    font: Theme.fonts.metadata
                    color: Theme.colors.textTertiary
                }
            }
            VorloButton {
                id: copyButton
                objectName: "copyCommand_" + card.values.id
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.isManaged && card.values.showsCopyCommand
                role: "quiet"
                size: "small"
                text: qsTr("Copy Command")
                onClicked: card.copyRequested(card.values.id)
            }
        }
        DetailLine {
            text: card.isManaged ? card.values.managerMissingLine : ""
            color: Theme.colors.statusCheckText
        }
        Rectangle {
            objectName: "managedFailure"
            visible: card.isManaged && card.values.failure !== ""
            width: parent.width
            height: visible ? failureText.implicitHeight + 16 : 0
            radius: 8
            color: Theme.colors.statusDangerFill
            TextEdit {
                id: failureText
                textFormat: Text.PlainText
                x: 8
                y: 8
                width: parent.width - 16
                text: card.isManaged ? card.values.failure : ""
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                wrapMode: TextEdit.Wrap
                font.family: "monospace"
                font.pixelSize: Theme.fonts.metadata.pixelSize
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // A wrapped detail line that takes no room while empty.
    component DetailLine: Text {
        textFormat: Text.PlainText
        width: parent ? parent.width : 0
        visible: text !== ""
        wrapMode: Text.Wrap
        font: Theme.fonts.metadata
    }
}
