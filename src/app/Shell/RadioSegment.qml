import QtQuick
import Glimbrook

// One choice of a row of choices, heard as a radio button: checked while it
// is the chosen one, so a screen reader says which is set and, when Space
// chooses another, the new choice. A plain item, not a control: a button's
// own checked state would be handed to the reader in place of this one.
// Space, Return, a click and a screen reader's press or toggle all choose it
// (a click also hands it the keyboard); the arrows ask for the choice before
// or after it, as in a desktop's radio group; the choice itself stays with
// the row's owner.
Item {
    id: segment
    property bool on: false
    property string label
    property real ringRadius: 0
    readonly property alias hovered: area.containsMouse
    // How it took the keyboard, for whatever hands the keyboard to its successor.
    readonly property alias focusReason: area.focusReason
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
    Keys.onPressed: (event) => {
        const by = ChoiceSteps.arrowStep(event.key)
        if (by !== 0) {
            segment.stepped(by)
            event.accepted = true
        }
    }

    FocusRing {
        shown: area.ringShown
        parentRadius: segment.ringRadius
        z: 10
    }
    ChoicePress {
        id: area
        enabled: segment.enabled
        hoverEnabled: true
        onClicked: segment.chosen()
    }
}
