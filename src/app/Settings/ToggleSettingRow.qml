import QtQuick
import QtQuick.Controls
import Glimbrook

// One on/off setting: a switch with its title, and a caption under it.
Column {
    id: row
    property string key: ""
    property string title: ""
    property string caption: ""
    property bool on: false
    signal toggled(bool on)

    objectName: "setting_" + key
    width: parent ? parent.width : 0
    spacing: 4

    Switch {
        id: toggle
        objectName: "switch_" + row.key
        text: row.title
        font: Theme.fonts.body
        palette.windowText: Theme.colors.textPrimary
        // The track in the action colour when on.
        palette.dark: Theme.colors.actionPrimary
        palette.midlight: Theme.colors.fillSecondaryPressed
        palette.light: Theme.colors.surfaceRaised
        Accessible.name: row.title
        // Heard with the switch: what it needs, or why it stays off.
        Accessible.description: row.caption
        // The switch shows what holds, not the press: a store that refuses
        // (or a registration that fails) leaves it where it was. A screen
        // reader's toggle asks as a click does.
        HeldCheckState {
            control: toggle
            state: row.on ? Qt.Checked : Qt.Unchecked
            onRequested: (wanted) => row.toggled(wanted === Qt.Checked)
        }
        FocusRing {
            shown: toggle.visualFocus
            parentRadius: 6
        }
        // The title as plain text, laid out as the style's label is.
        contentItem: Text {
            textFormat: Text.PlainText
            text: toggle.text
            font: toggle.font
            color: toggle.palette.windowText
            leftPadding: toggle.indicator && !toggle.mirrored ? toggle.indicator.width + toggle.spacing : 0
            rightPadding: toggle.indicator && toggle.mirrored ? toggle.indicator.width + toggle.spacing : 0
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "caption_" + row.key
        visible: text !== ""
        width: parent.width
        wrapMode: Text.WordWrap
        text: row.caption
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
}
