pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The first pending alert of the store: a title, its message and buttons.
// While it shows it holds the keyboard: it opens with the focus on the button
// Escape stands for, its cancel button (or its only button), so Return
// answers as Escape does and a screen reader hears the alert's title and text
// with that button; Tab goes round its buttons; once answered, the focus goes
// back where it came from (a sheet that closed as the alert opened hands it
// the control the sheet came from). Each alert is a card of its own, made as
// it comes: the one that follows another is heard as the focus enters it.
FocusTrap {
    id: panel
    required property MainWindowViewModel windowModel
    readonly property bool pending: panel.windowModel.alerts.length > 0
    // What the panel shows when no alert is pending: no title, no buttons.
    property alertValue noAlert
    readonly property alertValue alert: pending ? panel.windowModel.alerts[0] : noAlert
    // Changes only as another alert comes, and with it the card.
    readonly property string kind: panel.alert.kind
    visible: pending
    active: pending

    // The button Escape stands for; -1: none.
    function cancelIndex() {
        const buttons = panel.alert.buttons
        for (let i = 0; i < buttons.length; ++i) {
            if (buttons[i].role === "cancel") {
                return i
            }
        }
        return buttons.length === 1 ? 0 : -1
    }
    function answer(index) {
        if (index >= 0) {
            panel.windowModel.respondToAlert(panel.alert.kind, index)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        // Takes the clicks and the hover of what the alert covers.
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }
    Repeater {
        model: panel.kind !== "" ? [panel.kind] : []
        delegate: Rectangle {
            id: card
            required property string modelData
            objectName: "alert_" + modelData
            anchors.centerIn: parent
            Accessible.role: Accessible.AlertMessage
            Accessible.name: panel.alert.title
            Accessible.description: panel.alert.message
            Keys.onEscapePressed: panel.answer(panel.cancelIndex())
            width: 360
            height: column.implicitHeight + 40
            radius: 14
            color: Theme.colors.surfaceRaised
            border.width: 1
            border.color: Theme.colors.borderSubtle

            Column {
                id: column
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 10
                Text {
                    textFormat: Text.PlainText
                    objectName: "alertTitle"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: panel.alert.title
                    font: Theme.fonts.headline
                    color: Theme.colors.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "alertMessage"
                    width: parent.width
                    visible: text !== ""
                    wrapMode: Text.WordWrap
                    text: panel.alert.message
                    font: Theme.fonts.body
                    color: Theme.colors.textSecondary
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    Repeater {
                        model: panel.alert.buttons
                        // The safe button takes the focus as it is made.
                        onItemAdded: (index, item) => {
                            if (index === panel.cancelIndex())
                                panel.firstControl = item
                        }
                        delegate: VorloButton {
                            required property alertButtonValue modelData
                            required property int index
                            objectName: "alertButton_" + index
                            text: modelData.label
                            role: modelData.role === "destructive" ? "destructive" : "secondary"
                            onClicked: panel.answer(index)
                        }
                    }
                }
            }
        }
    }
}
