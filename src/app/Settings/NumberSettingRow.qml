import QtQuick
import QtQuick.Controls
import Glimbrook

// One whole-number setting: its title, a spin box within the setting's
// bounds, and its caption. A value is stored once it is committed.
Column {
    id: row
    // {key, title, caption, minimum, maximum, value}
    property var setting: ({})
    signal committed(int value)

    objectName: "setting_" + (setting.key || "")
    width: parent ? parent.width : 0
    spacing: 8

    Text {
        textFormat: Text.PlainText
        text: row.setting.title || ""
        font.family: Theme.fonts.body.family
        font.pixelSize: Theme.fonts.body.pixelSize
        font.weight: Font.DemiBold
        color: Theme.colors.textPrimary
    }
    SpinBox {
        id: spin
        objectName: "spin_" + (row.setting.key || "")
        from: row.setting.minimum || 0
        to: row.setting.maximum || 0
        value: row.setting.value || 0
        editable: true
        font: Theme.fonts.body
        palette.text: Theme.colors.textPrimary
        palette.base: Theme.colors.surfaceRaised
        palette.button: Theme.colors.fillSecondary
        palette.buttonText: Theme.colors.textPrimary
        Accessible.name: row.setting.title || ""
        Accessible.description: row.setting.caption || ""
        onValueModified: row.committed(value)
        FocusRing {
            shown: spin.visualFocus || spin.activeFocus
            parentRadius: 6
        }
    }
    Text {
        textFormat: Text.PlainText
        visible: text !== ""
        width: parent.width
        wrapMode: Text.WordWrap
        text: row.setting.caption || ""
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
}
