import QtQuick
import Glimbrook

// A removal button's label: the title, and while something is selected the
// selection's size in parentheses; the text area slides to its new width.
Row {
    id: label
    property string inactiveTitle
    property string activeTitle
    property int selectedCount: 0
    // The selection's size; below 0 while it is not known.
    property real selectedBytes: -1
    property string systemImage
    readonly property var parts: WindowControls.deleteActionLabel(inactiveTitle, activeTitle,
                                                               selectedCount, selectedBytes)
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: parts.spoken

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        symbol: label.systemImage
        size: 15
        color: Theme.colors.textPrimary
    }
    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: text.implicitWidth
        height: text.implicitHeight
        clip: true
        Behavior on width {
            enabled: !WindowControls.reduceMotion
            SpringAnimation { spring: 4; damping: 0.92; epsilon: 0.5 }
        }
        Text {
            id: text
            text: label.parts.title + label.parts.suffix
            font: Theme.fonts.headline
            color: Theme.colors.textPrimary
        }
    }
}
