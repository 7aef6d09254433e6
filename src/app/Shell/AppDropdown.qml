pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The app's pop-up list: a trigger button that opens a panel of options
// right under itself (above it near the window's bottom), with a checkmark
// at the current one; disabled options are drawn faint and cannot be chosen.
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
        objectName: "dropdownTrigger"
        anchors.fill: parent
        Accessible.name: dropdown.accessibleName !== "" ? dropdown.accessibleName : text
        Accessible.description: dropdown.accessibleValue
        onClicked: dropdown.toggle()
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

    Popup {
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
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: closedAt = Date.now()

        background: Rectangle {
            color: Theme.colors.surfaceRaised
            radius: 8
            border.width: 1
            border.color: Theme.colors.borderSubtle
        }

        contentItem: contentBody
        // Built at once, not deferred: bindings reach into it by id.
        readonly property Column contentBody: Column {
            spacing: 2
            Repeater {
                model: panel.rows
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "dropdownRow_" + index
                    width: panel.availableWidth
                    height: label.implicitHeight + 12
                    radius: 6
                    color: hover.containsMouse && modelData.enabled ? Theme.colors.fillSecondary
                                                                     : "transparent"
                    opacity: modelData.enabled ? 1 : 0.4
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.description: modelData.hint
                    Accessible.selected: modelData.selected

                    Text {
                        id: label
                        textFormat: Text.PlainText
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        font: Theme.fonts.body
                        color: Theme.colors.textPrimary
                    }
                    SymbolIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "checkmark"
                        size: 13
                        color: Theme.colors.textPrimary
                        opacity: row.modelData.selected ? 1 : 0
                    }
                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: row.modelData.enabled
                        onClicked: {
                            // The option may have turned unavailable since the list opened.
                            if (!dropdown.enabledFlags()[row.index])
                                return
                            dropdown.selected(row.index)
                            panel.close()
                        }
                    }
                }
            }
        }
    }
}
