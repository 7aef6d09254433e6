import QtQuick
import QtQuick.Controls
import Glimbrook

// The frame every Large Files sheet shares: a modal card with the title and
// its message, the sheet's own content, and a footer line with its buttons.
// Escape cancels (or closes a sheet that has only its confirm); Return confirms.
Popup {
    id: frame
    property string title: ""
    property string message: ""
    property string footerText: ""
    property string cancelTitle: "Cancel"
    property string confirmTitle: ""
    property string confirmRole: "destructive"
    property bool confirmEnabled: true
    property bool showsCancel: true
    property string secondaryTitle: ""
    property real minimumHeight: 500
    property real minimumWidth: 580
    default property alias content: body.data
    signal cancelled()
    signal confirmed()
    signal secondaryChosen()

    modal: true
    visible: true
    // Escape cancels; a sheet without Cancel (a result) takes it as its button.
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(minimumWidth + 40, (Overlay.overlay ? Overlay.overlay.width : 800) - 40)
    height: Math.min(Math.max(minimumHeight, layout.implicitHeight + 48),
                     (Overlay.overlay ? Overlay.overlay.height : 700) - 40)
    padding: 24
    onClosed: showsCancel ? frame.cancelled() : frame.confirmed()
    // It opens on its default action, the confirm button, its ring shown as
    // where Tab put the focus.
    Component.onCompleted: confirm.forceActiveFocus(Qt.TabFocusReason)

    // Screen readers hear the pop-up itself as a dialog: it has the sheet's
    // name, and its message and footer line as what it says on opening.
    Binding {
        target: frame.contentItem ? frame.contentItem.parent : null
        property: "Accessible.name"
        value: frame.title
    }
    Binding {
        target: frame.contentItem ? frame.contentItem.parent : null
        property: "Accessible.description"
        value: SpokenLines.joined([frame.message, frame.footerText])
    }

    background: Rectangle {
        radius: 16
        color: Theme.colors.fileCleanupSurface
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }

    Column {
        id: layout
        anchors.fill: parent
        spacing: 16

        Column {
            id: header
            width: parent.width
            spacing: 8
            Text {
                textFormat: Text.PlainText
                objectName: "sheetTitle"
                width: parent.width
                text: frame.title
                font: Theme.fonts.pageTitle
                color: Theme.colors.textPrimary
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "sheetMessage"
                width: parent.width
                text: frame.message
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Item {
            id: body
            width: parent.width
            height: parent.height - header.height - footer.height - 32
        }

        Row {
            id: footer
            width: parent.width
            spacing: 12
            Text {
                textFormat: Text.PlainText
                objectName: "sheetFooter"
                width: parent.width - buttons.width - 12
                anchors.verticalCenter: parent.verticalCenter
                text: frame.footerText
                font: Theme.numbersFont("metadataEmphasis")
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                id: buttons
                spacing: 12
                FocusRingButton {
                    objectName: "sheetSecondary"
                    visible: frame.secondaryTitle !== ""
                    text: frame.secondaryTitle
                    role: "secondary"
                    onClicked: frame.secondaryChosen()
                }
                FocusRingButton {
                    objectName: "sheetCancel"
                    visible: frame.showsCancel
                    text: frame.cancelTitle
                    role: "secondary"
                    onClicked: frame.cancelled()
                }
                FocusRingButton {
                    id: confirm
                    objectName: "sheetConfirm"
                    text: frame.confirmTitle
                    role: frame.confirmRole
                    enabled: frame.confirmEnabled
                    onClicked: frame.confirmed()
                }
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: frame.visible && frame.confirmEnabled
        onActivated: frame.confirmed()
    }
}
