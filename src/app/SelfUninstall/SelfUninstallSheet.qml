pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// Walks the user through removing the app itself: the parts still on, the
// choice to move settings and history too, each step while it runs, and the
// outcome, which ends by quitting. It closes only through its own buttons.
Popup {
    id: sheet
    objectName: "selfUninstallPopup"
    required property SelfUninstallViewModel viewModel
    property bool reduceMotion: false

    readonly property var cancelButton: buttonNamed("isCancel")
    readonly property var defaultButton: buttonNamed("isDefault")

    function buttonNamed(flag) {
        const list = viewModel.buttons
        for (let i = 0; i < list.length; ++i) {
            if (list[i][flag])
                return list[i]
        }
        return null
    }

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: viewModel.shown
    anchors.centerIn: Overlay.overlay
    width: 460
    padding: 24
    height: layout.implicitHeight + 48

    // Screen readers hear the pop-up itself as a dialog named by the page's
    // headline. It takes the focus itself, and a reader says such a dialog
    // with the lines shown in it (its subtitle and notes) and then its
    // description: it has none, so each line is heard once.
    Binding {
        target: sheet.contentItem ? sheet.contentItem.parent : null
        property: "Accessible.name"
        value: sheet.viewModel.heroTitle
    }

    background: Rectangle {
        radius: 16
        color: Theme.colors.surfaceBase
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }

    Column {
        id: layout
        objectName: "selfUninstallSheet"
        width: parent.width
        spacing: 16

        SelfUninstallHero {
            objectName: "selfUninstallHero"
            width: parent.width
            icon: sheet.viewModel.heroIcon
            title: sheet.viewModel.heroTitle
            subtitle: sheet.viewModel.heroSubtitle
        }

        BusyIndicator {
            objectName: "readingProgress"
            visible: sheet.viewModel.showsProgress
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24
            padding: 0
            Accessible.name: sheet.viewModel.heroTitle
        }

        SelfUninstallFactList {
            objectName: "selfUninstallFacts"
            visible: sheet.viewModel.rows.length > 0
            width: parent.width
            Repeater {
                model: sheet.viewModel.rows
                delegate: SelfUninstallFactRow {
                    required property var modelData
                    objectName: "fact_" + modelData.id
                    width: parent ? parent.width : 0
                    rowId: modelData.id
                    symbol: modelData.symbol
                    title: modelData.title
                    stepState: modelData.state
                    detail: modelData.detail
                    fixTitle: modelData.fixTitle
                    status: modelData.status
                    reduceMotion: sheet.reduceMotion
                    onFixChosen: sheet.viewModel.openFix(modelData.id)
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "loginItemsNote"
            visible: text !== ""
            width: parent.width
            text: sheet.viewModel.loginItemsNote
            font: Theme.fonts.callout
            color: Theme.colors.statusCheckText
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            visible: sheet.viewModel.showsDataChoice
            width: parent.width
            spacing: 2
            CheckBox {
                id: dataChoice
                objectName: "dataChoice"
                text: sheet.viewModel.dataChoiceTitle
                enabled: sheet.viewModel.dataChoiceEnabled
                focusPolicy: Qt.StrongFocus
                padding: 0
                opacity: enabled ? 1 : 0.45
                Accessible.name: text
                HeldCheckState {
                    control: dataChoice
                    state: sheet.viewModel.movesData ? Qt.Checked : Qt.Unchecked
                    onRequested: (wanted) => sheet.viewModel.movesData = wanted === Qt.Checked
                }
                indicator: Rectangle {
                    implicitWidth: 16
                    implicitHeight: 16
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 4
                    color: dataChoice.checked ? Theme.colors.actionPrimary : Theme.colors.surfaceRaised
                    border.width: dataChoice.checked ? 0 : 1
                    border.color: Theme.colors.borderStrong
                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: dataChoice.checked
                        symbol: "checkmark"
                        size: 13
                        color: Theme.colors.onActionPrimary
                    }
                    FocusRing {
                        shown: dataChoice.visualFocus
                        parentRadius: 4
                    }
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: dataChoice.text
                    font: Theme.fonts.body
                    color: Theme.colors.textPrimary
                    leftPadding: 24
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "otherCopyNote"
                visible: text !== ""
                leftPadding: 24
                width: parent.width
                text: sheet.viewModel.otherCopyNote
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
                wrapMode: Text.WordWrap
            }
        }

        Rectangle {
            objectName: "fullDiskAccessNote"
            visible: sheet.viewModel.showsFullDiskAccessNote
            width: parent.width
            height: noteRow.implicitHeight + 24
            radius: 8
            color: Theme.colors.fillSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: noteTitle.text + ". " + noteDetail.text
            Row {
                id: noteRow
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                Rectangle {
                    width: 28
                    height: 28
                    radius: 6
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.colors.surfaceRaised
                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: "lock.fill"
                        size: 14
                        color: Theme.colors.textSecondary
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        id: noteTitle
                        textFormat: Text.PlainText
                        text: sheet.viewModel.fullDiskAccessTitle
                        font: Theme.fonts.rowTitle
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        id: noteDetail
                        textFormat: Text.PlainText
                        text: sheet.viewModel.fullDiskAccessDetail
                        font: Theme.fonts.callout
                        color: Theme.colors.textSecondary
                    }
                }
            }
        }

        Item {
            objectName: "selfUninstallButtons"
            width: parent.width
            height: 30

            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Row {
                    objectName: "waitingForClean"
                    visible: sheet.viewModel.showsWaitingForClean
                    spacing: 6
                    anchors.verticalCenter: parent.verticalCenter
                    BusyIndicator {
                        width: 16
                        height: 16
                        padding: 0
                        running: parent.visible && !sheet.reduceMotion
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: sheet.viewModel.waitingText
                        font: Theme.fonts.callout
                        color: Theme.colors.statusCheckText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Repeater {
                    model: sheet.viewModel.leadingButtons
                    delegate: buttonDelegate
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Repeater {
                    model: sheet.viewModel.trailingButtons
                    delegate: buttonDelegate
                }
            }
        }
    }

    Component {
        id: buttonDelegate
        VorloButton {
            required property var modelData
            objectName: "button_" + modelData.name
            text: modelData.title
            role: modelData.role
            enabled: modelData.enabled
            focusPolicy: Qt.StrongFocus
            onClicked: sheet.viewModel.press(modelData.name)
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.visible && sheet.defaultButton !== null && sheet.defaultButton.enabled
        onActivated: sheet.viewModel.press(sheet.defaultButton.name)
    }
    Shortcut {
        sequence: "Escape"
        enabled: sheet.visible && sheet.cancelButton !== null
        onActivated: sheet.viewModel.press(sheet.cancelButton.name)
    }
}
