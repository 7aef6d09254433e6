import QtQuick
import Glimbrook

// The question before the model sets are removed: their size by the system's
// account, what stops working, who else shares them, and how removal works.
// Escape runs Cancel; Return does not remove.
FocusScope {
    id: confirmation
    required property var viewModel
    signal cancelled()
    signal confirmed()

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 48
    Accessible.role: Accessible.Dialog
    Accessible.name: viewModel.confirmationTexts.title
    Keys.onEscapePressed: confirmation.cancelled()
    function focusFirst() { cancelButton.forceActiveFocus(Qt.TabFocusReason) }

    Column {
        id: column
        x: 24
        y: 24
        width: 432
        spacing: 16
        Column {
            width: parent.width
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "confirmationTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: confirmation.viewModel.confirmationTexts.title
                font: Theme.fonts.sectionTitle
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "confirmationSizeLine"
                width: parent.width
                wrapMode: Text.WordWrap
                text: confirmation.viewModel.sizeLine
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
            }
        }
        AppleIntelligenceBreakdown {
            width: parent.width
            lines: confirmation.viewModel.planBreakdown
        }
        Column {
            width: parent.width
            spacing: 4
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.WordWrap
                text: confirmation.viewModel.confirmationTexts.consequencesHeading
                font: Theme.fonts.callout
                color: Theme.colors.textPrimary
            }
            Repeater {
                model: confirmation.viewModel.confirmationTexts.consequences
                delegate: Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: modelData
                    font: Theme.fonts.callout
                    color: Theme.colors.textSecondary
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "confirmationAccounts"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.WordWrap
            text: confirmation.viewModel.accountsLine
            font: Theme.fonts.callout
            color: Theme.colors.textSecondary
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.WordWrap
            text: confirmation.viewModel.confirmationTexts.permanence
            font: Theme.fonts.callout
            color: Theme.colors.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.WordWrap
            text: confirmation.viewModel.confirmationTexts.profile
            font: Theme.fonts.callout
            color: Theme.colors.textSecondary
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            VorloButton {
                id: cancelButton
                objectName: "confirmationCancel"
                text: qsTr("Cancel")
                role: "secondary"
                onClicked: confirmation.cancelled()
            }
            VorloButton {
                objectName: "confirmationRemove"
                text: qsTr("Remove Models")
                role: "destructive"
                onClicked: confirmation.confirmed()
            }
        }
    }
}
