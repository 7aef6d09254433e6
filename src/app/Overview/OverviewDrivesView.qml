pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The "Other Drives" card: the drives mounted for the user, each with its
// capacity and a way to move hand-picked files from it to the Trash after a
// review. Nothing on them is scanned.
Rectangle {
    id: card
    objectName: "overviewDrives"
    required property var viewModel
    property bool reduceMotion: false
    // The drive the open panel was shown for.
    property int choosingIndex: -1

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Theme.colors.surfaceCard
    Component.onCompleted: viewModel.refresh()

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Row {
            spacing: 6
            Accessible.role: Accessible.Heading
            Accessible.name: title.text
            SymbolIcon {
                symbol: "externaldrive"
                size: 16
                color: Theme.colors.actionPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: title
                textFormat: Text.PlainText
                text: qsTr("Other Drives")
                font: Theme.fonts.headline
                color: Theme.colors.actionPrimary
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "drivesEmpty"
            visible: card.viewModel.drives.length === 0
            text: qsTr("Connect a drive to see it here.")
            font: Theme.fonts.body
            color: Theme.colors.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Repeater {
            model: card.viewModel.drives
            delegate: Item {
                id: driveRow
                required property var modelData
                required property int index
                objectName: "drive_" + modelData.name
                width: column.width
                height: Math.max(driveTexts.implicitHeight, chooseButton.implicitHeight)
                SymbolIcon {
                    id: driveIcon
                    symbol: "externaldrive.fill"
                    size: 18
                    color: Theme.colors.actionPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    id: driveTexts
                    anchors.left: driveIcon.right
                    anchors.leftMargin: 12
                    anchors.right: chooseButton.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: driveRow.modelData.name
                        elide: Text.ElideRight
                        font.family: Theme.fonts.body.family
                        font.pixelSize: Theme.fonts.body.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "driveCapacity_" + driveRow.modelData.name
                        visible: driveRow.modelData.capacity !== ""
                        text: driveRow.modelData.capacity
                        font: Theme.fonts.metadata
                        color: Theme.colors.textSecondary
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "driveUnlistable_" + driveRow.modelData.name
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: driveRow.modelData.unlistableLine
                        font: Theme.fonts.metadata
                        color: Theme.colors.textSecondary
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "driveNotWritable_" + driveRow.modelData.name
                        visible: !driveRow.modelData.writable
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: qsTr("Cleanup is available on writable local drives.")
                        font: Theme.fonts.metadata
                        color: Theme.colors.textSecondary
                    }
                }
                VorloButton {
                    id: chooseButton
                    objectName: "driveChoose_" + driveRow.modelData.name
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Choose Files to Clean…")
                    Accessible.name: qsTr("Choose Files to Clean on %1").arg(driveRow.modelData.name)
                    // Heard with the dimmed button: why it cannot open.
                    Accessible.description: driveRow.modelData.unlistableLine
                    size: "small"
                    enabled: driveRow.modelData.writable && driveRow.modelData.unlistableLine === ""
                             && !card.viewModel.cleaning
                    onClicked: {
                        card.choosingIndex = driveRow.index
                        picker.folder = driveRow.modelData.url
                        picker.open()
                    }
                }
            }
        }
        Row {
            objectName: "drivesCleaning"
            visible: card.viewModel.cleaning
            spacing: 8
            SweepingActivity {
                width: 62
                height: 34
                reduceMotion: card.reduceMotion
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Moving selected files to the Trash…")
                font: Theme.fonts.body
                color: Theme.colors.textPrimary
            }
        }
        TextEdit {
            textFormat: Text.PlainText
            objectName: "drivesMessage"
            visible: text !== ""
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            text: card.viewModel.message
            font: Theme.fonts.body
            color: Theme.colors.textPrimary
            selectionColor: Theme.colors.actionPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    FileChooser {
        id: picker
        objectName: "drivesPicker"
        title: qsTr("Choose Files to Clean")
        acceptLabel: qsTr("Review Files")
        onAccepted: files => card.viewModel.choose(card.choosingIndex, files)
    }

    // The review: every picked path, then Cancel or Move to Trash.
    Popup {
        id: review
        objectName: "drivesReview"
        parent: Overlay.overlay
        anchors.centerIn: parent
        // As tall as its content: a question, a line that may wrap, the
        // paths (scrolling past a few) and the buttons, never cut off.
        width: 540
        padding: 22
        modal: true
        focus: true
        visible: card.viewModel.reviewing
        closePolicy: Popup.CloseOnEscape
        onClosed: if (card.viewModel.reviewing) card.viewModel.cancelReview()
        // Neither button is the default one: the review opens on the first.
        onOpened: reviewCancel.forceActiveFocus(Qt.TabFocusReason)
        // Screen readers hear the pop-up itself as a dialog: it has the
        // question as its name.
        Binding {
            target: review.contentItem ? review.contentItem.parent : null
            property: "Accessible.name"
            value: reviewTitle.text
        }
        // ... and its line of what it moves, as the focus enters it.
        Binding {
            target: review.contentItem ? review.contentItem.parent : null
            property: "Accessible.description"
            value: card.viewModel.reviewLine
        }
        background: Rectangle {
            radius: 14
            color: Theme.colors.surfaceRaised
            border.color: Theme.colors.borderStrong
        }
        contentItem: reviewBody
        // Built at once, not deferred: the focus and the name reach into it by id.
        readonly property Column reviewBody: Column {
            objectName: "drivesReviewPanel"
            spacing: 16
            Text {
                id: reviewTitle
                textFormat: Text.PlainText
                text: qsTr("Move files to the Trash?")
                font.family: Theme.fonts.title.family
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "drivesReviewLine"
                width: parent.width
                wrapMode: Text.WordWrap
                text: card.viewModel.reviewLine
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.body
                color: Theme.colors.textPrimary
            }
            ListView {
                id: reviewPaths
                objectName: "drivesReviewPaths"
                // Tab walks the paths one by one, the list scrolling to each.
                FocusInView { view: reviewPaths }
                width: parent.width
                height: Math.min(Math.max(contentHeight, 40), 150)
                clip: true
                spacing: 8
                model: card.viewModel.reviewPaths
                // A bar only when the paths do not fit.
                ScrollBar.vertical: ScrollBar {
                    objectName: "drivesReviewPathsScrollBar"
                    policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                delegate: TextEdit {
                    id: path
                    textFormat: Text.PlainText
                    objectName: "drivesReviewPath"
                    required property string modelData
                    width: ListView.view.width - 12
                    activeFocusOnTab: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    text: modelData
                    font: Theme.fonts.callout
                    color: Theme.colors.textSecondary
                    FocusRing { shown: path.activeFocus; parentRadius: 2 }
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                VorloButton {
                    id: reviewCancel
                    objectName: "drivesReviewCancel"
                    text: qsTr("Cancel")
                    onClicked: card.viewModel.cancelReview()
                }
                VorloButton {
                    objectName: "drivesReviewMove"
                    text: qsTr("Move to Trash")
                    role: "destructive"
                    onClicked: card.viewModel.clean()
                }
            }
        }
    }

    // What the clean moved, over the window.
    CleanupReceiptPopup {
        objectName: "drivesReceipt"
        visible: card.viewModel.receipt.title !== undefined
        receipt: card.viewModel.receipt
        onDismissed: card.viewModel.dismissReceipt()
    }
}
