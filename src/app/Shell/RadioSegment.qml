import QtQuick
import Glimbrook

// One choice of a row of choices, heard as a radio button: checked while it
// is the chosen one, so a screen reader says which is set and, when Space
// chooses another, the new choice. A plain item, not a control: a button's
// own checked state would be handed to the reader in place of this one.
// Space, Return, a click and a screen reader's press or toggle all choose it;
// the arrows ask for the choice before or after it, as in a desktop's radio
// group; the choice itself stays with the row's owner.
Item {
    id: segment
    property bool on: false
    property string label
    property real ringRadius: 0
    readonly property alias hovered: area.containsMouse
    signal chosen()
    // Left or Up (-1), Right or Down (1).
    signal stepped(int step)

    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: on
    Accessible.onPressAction: segment.chosen()
    Accessible.onToggleAction: segment.chosen()
    Keys.onSpacePressed: segment.chosen()
    Keys.onReturnPressed: segment.chosen()
    Keys.onEnterPressed: segment.chosen()
    Keys.onLeftPressed: segment.stepped(-1)
    Keys.onUpPressed: segment.stepped(-1)
    Keys.onRightPressed: segment.stepped(1)
    Keys.onDownPressed: segment.stepped(1)

    FocusRing {
        shown: segment.activeFocus
        parentRadius: segment.ringRadius
        z: 10
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: segment.enabled
        hoverEnabled: true
        onClicked: segment.chosen()
    }
}
