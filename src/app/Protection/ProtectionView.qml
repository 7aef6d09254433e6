pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The Protection tab: the malware scan card with its radar, the detections
// (each moved to the Trash only after a confirmation), the keystroke-monitor
// check and the startup-items link, over a decorative background.
Item {
    id: view
    objectName: "protectionView"
    // A ProtectionViewModel.
    required property ProtectionViewModel viewModel
    property bool reduceMotion: false

    FontMetrics { id: calloutMetrics; font: Theme.fonts.callout }
    FontMetrics {
        id: fileMetrics
        font.family: "monospace"
        font.pixelSize: Theme.fonts.callout.pixelSize
    }

    ProtectionBackground {
        objectName: "protectionBackground"
        anchors.fill: parent
        reduceMotion: view.reduceMotion
        // The insect walks only below the page's texts and controls.
        floor: page.y + page.height - (scroll.contentItem as Flickable).contentY + 12
    }

    Connections {
        target: view.viewModel
        function onResultAppeared(result: string) { HeardResults.tell(result) }
    }

    // Tab scrolls whatever it reaches into sight.
    FocusInView { view: scroll.contentItem as Flickable }
    ScrollView {
        id: scroll
        objectName: "protectionScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Column {
            id: page
            x: 28
            y: 28
            width: scroll.availableWidth - 56
            spacing: 18

            // ---- The scan card ----
            Rectangle {
                objectName: "scanCard"
                width: parent.width
                height: cardRow.implicitHeight + 36
                radius: 14
                color: Theme.colors.surfaceCard

                Row {
                    id: cardRow
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: 20

                    ScanRadar {
                        objectName: "protectionRadar"
                        width: 156
                        height: 156
                        anchors.verticalCenter: parent.verticalCenter
                        isScanning: view.viewModel.isScanning
                        symbols: ["ladybug.fill", "lock.fill", "eye.fill", "network", "waveform", "shield.fill"]
                        sweepColor: Qt.rgba(0.34, 1.0, 0.58, 1)
                        reduceMotion: view.reduceMotion
                    }

                    Column {
                        width: parent.width - 176
                        spacing: 8
                        anchors.verticalCenter: parent.verticalCenter

                        Text {
                            textFormat: Text.PlainText
                            text: qsTr("Security Check")
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            font.family: Theme.fonts.title.family
                            font.pixelSize: 30
                            font.weight: Font.DemiBold
                            color: Theme.colors.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            wrapMode: Text.WordWrap
                            lineHeight: 1.1
                            text: qsTr("Scan for malware with Glimbrook. macOS permissions and engine limits may restrict coverage.")
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.fonts.body
                            color: Theme.colors.textSecondary
                        }
                        SegmentedPicker {
                            objectName: "scanModePicker"
                            title: qsTr("Scan mode")
                            enabled: view.viewModel.controlsEnabled
                            options: view.viewModel.modes
                            current: view.viewModel.scanMode
                            onChosen: (value) => view.viewModel.scanMode = value
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "modeDescription"
                            text: view.viewModel.modeDescription
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.fonts.metadata
                            color: Theme.colors.textSecondary
                        }
                        Row {
                            spacing: 10
                            VorloButton {
                                objectName: "startScan"
                                role: "primary"
                                text: qsTr("Start Scan")
                                enabled: view.viewModel.controlsEnabled
                                reduceMotion: view.reduceMotion
                                onClicked: view.viewModel.startScan()
                            }
                            VorloButton {
                                objectName: "chooseFolder"
                                text: qsTr("Choose Folder…")
                                enabled: view.viewModel.controlsEnabled
                                reduceMotion: view.reduceMotion
                                onClicked: folderDialog.open()
                            }
                        }
                        // The status lines take a place of their own, kept
                        // whether or not they show, so the controls around
                        // them never move under the pointer.
                        Column {
                            objectName: "statusSlot"
                            width: parent.width
                            spacing: 4
                            Item {
                                width: parent.width
                                height: calloutMetrics.height
                                Row {
                                    objectName: "timingLabel"
                                    visible: timing.text !== ""
                                    spacing: 4
                                    SymbolIcon {
                                        visible: view.viewModel.timingComplete
                                        symbol: "checkmark.circle.fill"
                                        size: Theme.fonts.callout.pixelSize
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Text {
                                        id: timing
                                        textFormat: Text.PlainText
                                        objectName: "timingText"
                                        text: view.viewModel.timingText
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        font.family: Theme.fonts.callout.family
                                        font.pixelSize: Theme.fonts.callout.pixelSize
                                        font.weight: Font.DemiBold
                                        color: Theme.colors.textSecondary
                                    }
                                }
                            }
                            Item {
                                width: parent.width
                                height: stopButton.implicitHeight + 4 + 2 * fileMetrics.height
                                Column {
                                    width: parent.width
                                    spacing: 4
                                    visible: view.viewModel.isScanning
                                    Row {
                                        objectName: "progressRow"
                                        spacing: 10
                                        BusyIndicator {
                                            width: 18
                                            height: 18
                                            running: parent.visible
                                            palette.dark: Theme.colors.textSecondary
                                            anchors.verticalCenter: parent.verticalCenter
                                            Accessible.ignored: true
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            objectName: "progressLabel"
                                            text: view.viewModel.progressLabel
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: text
                                            font: Theme.fonts.callout
                                            color: Theme.colors.textPrimary
                                            anchors.verticalCenter: parent.verticalCenter
                                        }
                                        VorloButton {
                                            id: stopButton
                                            objectName: "stopScan"
                                            size: "small"
                                            text: qsTr("Stop Scan")
                                            enabled: view.viewModel.stopEnabled
                                            reduceMotion: view.reduceMotion
                                            onClicked: view.viewModel.stopScan()
                                        }
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        objectName: "currentFile"
                                        visible: text !== ""
                                        width: parent.width
                                        text: view.viewModel.currentFile
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        font: fileMetrics.font
                                        color: Theme.colors.textSecondary
                                        elide: Text.ElideMiddle
                                        maximumLineCount: 2
                                        ToolTip.visible: fileHover.hovered && text !== ""
                                        ToolTip.text: text
                                        HoverHandler { id: fileHover }
                                    }
                                }
                                // Why the scan could not start or finish, in
                                // the room the progress leaves while idle.
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "protectionMessage"
                                    visible: !view.viewModel.isScanning && text !== ""
                                    width: parent.width
                                    height: parent.height
                                    wrapMode: Text.WordWrap
                                    elide: Text.ElideRight
                                    text: view.viewModel.message
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    font: Theme.fonts.callout
                                    color: Theme.colors.textPrimary
                                    ToolTip.visible: messageHover.hovered && truncated
                                    ToolTip.text: text
                                    HoverHandler { id: messageHover }
                                }
                            }
                        }
                    }
                }
            }

            // ---- The toolbox ----
            Text {
                textFormat: Text.PlainText
                text: qsTr("Security Toolbox")
                Accessible.role: Accessible.Heading
                Accessible.name: text
                font.family: Theme.fonts.pageTitle.family
                font.pixelSize: Theme.fonts.pageTitle.pixelSize
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            Item {
                width: parent.width
                height: keyboardButton.height
                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon { symbol: "keyboard"; size: 18; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Keystroke Monitor")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.headline
                        color: Theme.colors.textPrimary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                VorloButton {
                    id: keyboardButton
                    objectName: "checkKeyboard"
                    anchors.right: parent.right
                    text: qsTr("Check Keyboard Listeners")
                    reduceMotion: view.reduceMotion
                    onClicked: view.viewModel.checkKeyboardListeners()
                }
            }
            // The last check's result, in a row of its own under its button.
            // The row keeps one line from the start, so a one-line answer
            // moves nothing below it.
            TextEdit {
                textFormat: Text.PlainText
                objectName: "keyboardResult"
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WordWrap
                text: view.viewModel.keyboardResult
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
                selectionColor: Theme.colors.actionPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: text === ""
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.colors.borderSubtle
            }
            Item {
                width: parent.width
                height: Math.max(startupText.implicitHeight, settingsButton.height)
                Column {
                    id: startupText
                    spacing: 4
                    width: parent.width - settingsButton.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        spacing: 8
                        SymbolIcon { symbol: "power"; size: 18; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            textFormat: Text.PlainText
                            text: qsTr("Startup Items")
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.fonts.headline
                            color: Theme.colors.textPrimary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "startupItemsDetail"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: qsTr("Manage login items, background apps, and extensions in macOS.")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.callout
                        color: Theme.colors.textSecondary
                    }
                }
                VorloButton {
                    id: settingsButton
                    objectName: "openLoginItems"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Open System Settings")
                    reduceMotion: view.reduceMotion
                    onClicked: view.viewModel.openLoginItems()
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "loginItemsNote"
                visible: text !== ""
                width: parent.width
                text: view.viewModel.loginItemsNote
                font: Theme.fonts.callout
                color: Theme.colors.statusCheckText
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // ---- The results of the latest scan ----
            TextEdit {
                textFormat: Text.PlainText
                objectName: "scanLocation"
                visible: view.viewModel.hasResults && text !== ""
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                text: view.viewModel.locationLine
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.callout
                color: Theme.colors.textPrimary
                selectionColor: Theme.colors.actionPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "detectionCount"
                visible: view.viewModel.hasResults
                text: view.viewModel.countLine
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "reportNote"
                visible: view.viewModel.hasResults && text !== ""
                width: parent.width
                wrapMode: Text.WordWrap
                text: view.viewModel.note
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            Repeater {
                model: view.viewModel.detections
                delegate: DetectionRow {
                    required property string rowId
                    required property string title
                    required property string explanation
                    required property var extra
                    objectName: "detection_" + rowId
                    width: page.width
                    signature: title
                    path: explanation
                    isMoved: extra.isMoved
                    canMove: extra.canMove
                    reduceMotion: view.reduceMotion
                    onMoveRequested: {
                        view.viewModel.askToMove(rowId)
                        moveDialog.open()
                    }
                }
            }
            Item { width: 1; height: 10 }
        }
    }

    FolderChooser {
        id: folderDialog
        objectName: "folderDialog"
        title: qsTr("Choose a Folder to Scan")
        acceptLabel: qsTr("Scan")
        // It starts in the home folder, not wherever the app was started from.
        currentFolder: view.viewModel.homeFolder
        onAccepted: view.viewModel.scanFolder(String(selectedFolder))
    }

    ConfirmationDialog {
        id: moveDialog
        objectName: "moveDialog"
        anchors.fill: parent
        title: qsTr("Move detected file to Trash?")
        message: view.viewModel.removalPath
        actionLabel: qsTr("Move to Trash")
        onAccepted: view.viewModel.confirmMove()
        onClosed: view.viewModel.closeMoveDialog()
    }
}
