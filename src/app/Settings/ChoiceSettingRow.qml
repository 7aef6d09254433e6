import QtQuick
import Glimbrook

// One setting chosen from a fixed list: its title, the segments, its caption.
Column {
    id: row
    // {key, title, caption, choices: [{value, label}], selected}
    property var setting: ({})
    signal chosen(int index)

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
    SegmentedPicker {
        objectName: "picker_" + (row.setting.key || "")
        title: row.setting.title || ""
        options: (row.setting.choices || []).map(c => ({ value: c.value, label: c.label }))
        current: row.setting.selected >= 0 ? row.setting.choices[row.setting.selected].value : ""
        onChosen: (value) => row.chosen(row.setting.choices.findIndex(c => c.value === value))
    }
    Text {
        textFormat: Text.PlainText
        visible: text !== ""
        width: parent.width
        wrapMode: Text.WordWrap
        text: row.setting.caption || ""
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font: Theme.fonts.callout
        color: Theme.colors.textSecondary
    }
}
