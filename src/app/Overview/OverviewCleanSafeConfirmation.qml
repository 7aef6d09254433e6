pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The question before the Overview moves its safe items to the Trash: the
// total, and each contributing category against its size on the disk.
Popup {
    id: popup
    required property OverviewViewModel viewModel
    objectName: "cleanSafeConfirmation"
    property var figures: ({ title: "", detail: "", rows: [] })
    property bool reduceMotion: false
    width: 400
    padding: 24
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: figures = popup.viewModel.cleanSafeConfirmation()
    // No button is the default one, so Return does nothing: it opens on
    // "Cancel", the one that changes nothing.
    // (Moved off and back, so its ring shows again on a later opening.)
    onOpened: {
        popup.contentItem.forceActiveFocus()
        cancelButton.forceActiveFocus(Qt.TabFocusReason)
    }
    // Screen readers hear the pop-up itself as a dialog named by its title.
    // As the focus enters it, a reader says the lines shown in it (the detail
    // line, then each category's) in place of a description: the dialog has
    // none, so the detail line is heard once, in its place.
    Binding {
        target: popup.contentItem ? popup.contentItem.parent : null
        property: "Accessible.name"
        value: popup.figures.title
    }
    background: Rectangle { radius: 12; color: Theme.colors.surfaceRaised; border.color: Theme.colors.borderStrong }
    contentItem: contentBody
    // Built at once, not deferred: bindings reach into it by id.
    readonly property Column contentBody: Column {
        objectName: "cleanSafePanel"
        spacing: 16
        Column {
            width: parent.width
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "cleanSafeTitle"
                text: popup.figures.title
                font: Theme.numbersFont("sectionTitle")
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.WordWrap
                text: popup.figures.detail
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Column {
            id: rows
            width: parent.width
            spacing: 8
            Repeater {
                model: popup.figures.rows
                delegate: Item {
                    id: line
                    required property var modelData
                    objectName: "cleanSafeRow_" + modelData.id
                    width: rows.width
                    height: 30
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.name + ", " + modelData.safeText + modelData.ofText
                    OverviewIconTile {
                        id: tile
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: line.modelData.symbol
                        color: Theme.chart[line.modelData.tileColor]
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.left: tile.right
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.modelData.name
                        font: Theme.fonts.headline
                        color: Theme.colors.textPrimary
                    }
                    Row {
                        anchors.right: review.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: line.modelData.safeText; font: Theme.numbersFont("body"); color: Theme.colors.textPrimary }
                        Text { textFormat: Text.PlainText; text: line.modelData.ofText; font: Theme.numbersFont("body"); color: Theme.colors.textSecondary }
                    }
                    VorloButton {
                        id: review
                        objectName: "cleanSafeReview_" + line.modelData.id
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Review")
                        // Each row's button says which category it opens.
                        Accessible.name: qsTr("Review %1").arg(line.modelData.name)
                        role: "quiet"
                        size: "small"
                        onClicked: { popup.close(); popup.viewModel.reviewCategory(line.modelData.id) }
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            VorloButton {
                id: cancelButton
                objectName: "cleanSafeCancel"
                text: qsTr("Cancel")
                role: "secondary"
                onClicked: popup.close()
            }
            VorloButton {
                objectName: "cleanSafeConfirm"
                text: qsTr("Move to Trash")
                role: "destructive"
                onClicked: { popup.close(); popup.viewModel.confirmSafeClean(popup.reduceMotion) }
            }
        }
    }
}
