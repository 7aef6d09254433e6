import QtQuick
import Glimbrook

// The app's search field: a capsule with a magnifying glass, the text and a
// clear button. Escape clears the text, then gives up the focus; Find
// focuses it and selects the whole text; a click elsewhere ends the editing.
Rectangle {
    id: field
    property alias query: model.query
    property string prompt
    property string accessibleName
    readonly property alias model: model
    // The main menu whose Find reaches this field while it is on screen.
    property ShellViewModel shell: null

    implicitWidth: 220
    implicitHeight: editor.implicitHeight + 12
    radius: height / 2
    color: Theme.colors.fillSecondary
    border.width: 1
    border.color: model.focused ? Theme.colors.actionPrimary : Theme.colors.borderSubtle
    Behavior on border.color {
        enabled: !WindowControls.reduceMotion
        ColorAnimation { duration: 150 }
    }

    CapsuleSearchFieldModel {
        id: model
        // The selection waits for the focus to arrive.
        onSelectAllRequested: selectAllLater.restart()
        onChanged: {
            if (!model.focused && editor.activeFocus)
                editor.focus = false
        }
    }

    // While the field edits, a press anywhere else in the window ends the
    // editing; the press still reaches what it lands on.
    OutsideClickMonitor {
        active: model.watchingOutsideClicks
        onPressed: (scenePosition) => model.outsideClick(field.contains(field.mapFromItem(null, scenePosition)))
    }

    // What the typing adds and Backspace takes away is heard as it changes.
    EditedTextEvents { editor: editor }

    Timer {
        id: selectAllLater
        interval: 0
        onTriggered: editor.selectAll()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: editor.forceActiveFocus()
    }

    SymbolIcon {
        id: glass
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: "magnifyingglass"
        size: 14
        color: Theme.colors.textSecondary
    }

    TextInput {
        id: editor
        objectName: "searchEditor"
        anchors.left: glass.right
        anchors.leftMargin: 6
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 6 : 12
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        text: model.query
        font: Theme.fonts.body
        color: Theme.colors.textPrimary
        selectionColor: Theme.colors.actionPrimary
        selectedTextColor: Theme.colors.onActionPrimary
        // Heard as a field that takes typing: the role is what makes the
        // editor hand its insertions and deletions to the screen reader.
        Accessible.role: Accessible.EditableText
        Accessible.name: field.accessibleName
        Accessible.editable: true
        Accessible.searchEdit: true
        // Tab reaches the field as it reaches every control; its ring is
        // drawn round the whole capsule.
        activeFocusOnTab: true
        onTextEdited: model.query = text
        onActiveFocusChanged: model.focusChanged(activeFocus)
        Keys.onEscapePressed: model.escapePressed()

        FocusRing {
            parent: field
            shown: editor.activeFocus
            parentRadius: field.radius
        }
        Text {
            textFormat: Text.PlainText
            anchors.fill: parent
            visible: editor.text === ""
            text: field.prompt
            font: editor.font
            color: Theme.colors.textTertiary
            elide: Text.ElideRight
        }
    }

    SymbolIcon {
        id: clear
        objectName: "searchClear"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: model.hasText
        symbol: "xmark.circle.fill"
        size: 14
        color: Theme.colors.textTertiary
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Clear search")
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            onClicked: {
                model.clearButton()
                editor.forceActiveFocus()
            }
        }
    }

    // The main menu's Find reaches this field while it is on screen.
    function find() {
        model.find()
        editor.forceActiveFocus()
    }
    Component.onCompleted: {
        if (field.shell)
            field.shell.findAction = field.find
    }
    Component.onDestruction: {
        model.disappear()
        if (field.shell)
            field.shell.findAction = undefined
    }
}
