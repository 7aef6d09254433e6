pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The app's pop-up list: a trigger button that opens a panel of options
// right under itself (above it near the window's bottom), with a checkmark
// at the current one; disabled options are drawn faint and cannot be chosen.
// Space opens it from the keyboard.
Item {
    id: dropdown
    // The option labels, in order, and the index of the current one.
    property var options: []
    property int selection: -1
    // Whether each option can be chosen now; every option when not given.
    property var isOptionEnabled: function(index) { return true }
    property alias triggerText: trigger.text
    // What screen readers call the trigger; its text when not given.
    property string accessibleName: ""
    // What they hear as its value (the option chosen), when given.
    property string accessibleValue: ""
    readonly property alias isOpen: panel.visible
    signal selected(int index)

    implicitWidth: trigger.implicitWidth
    implicitHeight: trigger.implicitHeight

    function enabledFlags() {
        const flags = []
        for (let i = 0; i < options.length; ++i)
            flags.push(isOptionEnabled(i))
        return flags
    }
    function toggle() {
        // A press outside closed the panel just now: that press was this click.
        if (Date.now() - panel.closedAt < 250)
            return
        if (panel.visible)
            panel.close()
        else
            panel.open()
    }

    FontMetrics {
        id: rowMetrics
        font: Theme.fonts.body
    }

    Button {
        id: trigger
        // Named after its list, so the one that had the keyboard is found
        // again when the screen makes its controls anew (after a rescan).
        objectName: dropdown.objectName !== "" ? dropdown.objectName + "Trigger" : "dropdownTrigger"
        anchors.fill: parent
        Accessible.name: dropdown.accessibleName !== "" ? dropdown.accessibleName : text
        Accessible.description: dropdown.accessibleValue
        onClicked: dropdown.toggle()
        // The label as plain text, centred as the style's is.
        contentItem: Text {
            textFormat: Text.PlainText
            text: trigger.text
            font: trigger.font
            color: trigger.palette.buttonText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        // A pill, as the chips, the search field and the buttons beside it.
        background: Rectangle {
            objectName: "dropdownTriggerBackground"
            implicitWidth: 80
            implicitHeight: 28
            radius: height / 2
            color: trigger.down ? Theme.colors.fillSecondaryPressed
                 : trigger.hovered ? Theme.colors.fillSecondaryHover : Theme.colors.fillSecondary
            border.width: 1
            border.color: Theme.colors.borderSubtle
            FocusRing { shown: trigger.visualFocus; parentRadius: parent.radius }
        }
    }

    // A menu of the options, opened on the one in force: the arrows move,
    // Return or Space chooses, Escape closes it, and the keyboard goes back
    // to the trigger; a screen reader hears each option and which is chosen.
    ThemedMenu {
        id: panel
        objectName: "dropdownPanel"
        property real closedAt: 0
        property var rows: WindowControls.dropdownRows(dropdown.options, dropdown.selection,
                                                    dropdown.enabledFlags())
        readonly property real panelWidth: {
            const widths = []
            for (let i = 0; i < dropdown.options.length; ++i)
                widths.push(rowMetrics.advanceWidth(dropdown.options[i]))
            return WindowControls.dropdownWidth(widths, trigger.width)
        }
        // Placed when it opens and whenever its rows change its height.
        function place() {
            const overlay = Overlay.overlay
            if (!overlay)
                return
            const anchor = trigger.mapToItem(overlay, 0, 0)
            const origin = WindowControls.dropdownOrigin(anchor.x, anchor.y, trigger.width,
                                                      trigger.height, overlay.width,
                                                      overlay.height, width, implicitHeight)
            x = origin.x
            y = origin.y
        }
        onAboutToShow: place()
        onImplicitHeightChanged: if (visible) place()
        onWidthChanged: if (visible) place()
        parent: Overlay.overlay
        width: panelWidth
        padding: 6
        cornerRadius: 8
        title: dropdown.accessibleName !== "" ? dropdown.accessibleName : dropdown.triggerText
        openingIndex: dropdown.selection
        onClosed: closedAt = Date.now()

        // One item per option, made once: a change of the rows (an option
        // turning available) updates them in place.
        Repeater {
            model: dropdown.options.length
            delegate: ThemedMenuItem {
                id: row
                required property int index
                readonly property var values: panel.rows[index] || ({})
                objectName: "dropdownRow_" + index
                text: values.label || ""
                font: Theme.fonts.body
                // One option is in force at a time: choosing it again keeps it.
                checkable: true
                autoExclusive: true
                checked: values.selected === true
                enabled: values.enabled === true
                opacity: enabled ? 1 : 0.4
                Accessible.description: values.hint || ""
                onTriggered: {
                    // The option may have turned unavailable since the list opened.
                    if (dropdown.enabledFlags()[row.index])
                        dropdown.selected(row.index)
                }
            }
        }
    }
}
