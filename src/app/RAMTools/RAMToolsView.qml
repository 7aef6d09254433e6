pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The "RAM Booster" sheet: the memory figures, the emptying of Glimbrook's own
// in-memory icons and thumbnails, and the running apps with a polite quit
// request each. Return or "Done" closes it; so do Escape and a click outside.
Item {
    id: sheet
    objectName: "ramToolsView"
    // A RAMToolsViewModel.
    required property RAMToolsViewModel viewModel
    property bool reduceMotion: false
    signal closed()

    function close() {
        viewModel.disappear()
        closed()
    }

    Connections {
        target: sheet.viewModel
        function onResultAppeared(result: string) { HeardResults.tell(result) }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent; onClicked: sheet.close() }
    }
    Rectangle {
        id: card
        objectName: "ramToolsCard"
        anchors.centerIn: parent
        width: 590
        height: column.implicitHeight + 50
        radius: 14
        color: Theme.colors.surfaceBase
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("RAM Booster")
        // The figures and the result of its last action, said as the focus
        // enters it.
        Accessible.description: sheet.viewModel.heardLines
        MouseArea { anchors.fill: parent }
        Keys.onEscapePressed: sheet.close()
        Keys.onReturnPressed: sheet.close()
        Keys.onEnterPressed: sheet.close()

        Column {
            id: column
            x: 25
            y: 25
            width: parent.width - 50
            spacing: 16

            Row {
                spacing: 8
                SymbolIcon {
                    symbol: "memorychip"
                    size: 24
                    color: Theme.colors.textPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("RAM Booster")
                    font.family: Theme.fonts.title.family
                    font.pixelSize: Theme.fonts.title.pixelSize
                    font.weight: Font.Bold
                    color: Theme.colors.textPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                objectName: "memoryFigures"
                spacing: 22
                Repeater {
                    model: sheet.viewModel.metrics
                    delegate: Column {
                        id: metric
                        required property var modelData
                        objectName: "metric_" + modelData.title
                        spacing: 4
                        Text {
                            textFormat: Text.PlainText
                            text: metric.modelData.title
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.fonts.callout
                            color: Theme.colors.textSecondary
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: metric.modelData.value
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font.family: Theme.fonts.headline.family
                            font.pixelSize: Theme.fonts.headline.pixelSize
                            font.weight: Theme.fonts.headline.weight
                            color: Theme.colors.textPrimary
                        }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }
            Item {
                width: parent.width
                height: Math.max(cacheTexts.implicitHeight, clearButton.height)
                Column {
                    id: cacheTexts
                    spacing: 4
                    width: parent.width - clearButton.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("RAM Cache Cleaner")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.headline
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: qsTr("Clear Glimbrook’s in-memory icons and thumbnails.")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.body
                        color: Theme.colors.textSecondary
                    }
                }
                VorloButton {
                    id: clearButton
                    objectName: "clearRAMCache"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Clear RAM Cache")
                    reduceMotion: sheet.reduceMotion
                    onClicked: sheet.viewModel.clearCache()
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }
            Text {
                textFormat: Text.PlainText
                text: qsTr("Running Apps")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("Quit an app you no longer need. Apps can ask you to save changes.")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            ListView {
                id: appList
                objectName: "runningApps"
                // A screen reader reads the rows in the order they are drawn.
                AccessibleRowOrder { view: appList }
                width: parent.width
                height: 175
                clip: true
                spacing: 8
                rightMargin: 8
                model: sheet.viewModel.apps
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: Item {
                    id: appRow
                    required property string rowId
                    required property string title
                    objectName: "app_" + rowId
                    width: appList.width - 8
                    height: quitButton.height
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - quitButton.width - 12
                        elide: Text.ElideRight
                        text: appRow.title
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.body
                        color: Theme.colors.textPrimary
                    }
                    VorloButton {
                        id: quitButton
                        objectName: "quit_" + appRow.rowId
                        anchors.right: parent.right
                        size: "small"
                        text: qsTr("Quit…")
                        Accessible.name: qsTr("Quit…") + " " + appRow.title
                        reduceMotion: sheet.reduceMotion
                        onClicked: {
                            sheet.viewModel.askToQuit(appRow.rowId)
                            quitDialog.open()
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "ramMessage"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.WordWrap
                text: sheet.viewModel.message
                // The result of a press, which comes after it: told as it
                // shows through the shell's notification line.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            Item {
                width: parent.width
                height: doneButton.height
                VorloButton {
                    objectName: "ramRefresh"
                    text: qsTr("Refresh")
                    reduceMotion: sheet.reduceMotion
                    onClicked: sheet.viewModel.refresh()
                }
                VorloButton {
                    id: doneButton
                    objectName: "ramDone"
                    anchors.right: parent.right
                    role: "primary"
                    text: qsTr("Done")
                    reduceMotion: sheet.reduceMotion
                    onClicked: sheet.close()
                }
            }
        }
    }

    ConfirmationDialog {
        id: quitDialog
        objectName: "quitDialog"
        anchors.fill: parent
        title: qsTr("Quit this app?")
        message: sheet.viewModel.pendingQuitName
        actionLabel: qsTr("Request Quit")
        destructive: false
        onAccepted: sheet.viewModel.requestQuit()
        onClosed: {
            sheet.viewModel.closeQuitDialog()
            card.forceActiveFocus()
        }
    }

    Component.onCompleted: {
        viewModel.appear()
        card.forceActiveFocus()
    }
}
