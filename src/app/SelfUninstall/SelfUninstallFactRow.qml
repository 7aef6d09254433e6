import QtQuick
import QtQuick.Controls
import Glimbrook

// One part or step: its symbol, title, an optional failure detail and fix,
// and its state mark, read as one element with the state as its value.
Item {
    id: row
    // The part's name, "data" or "app".
    property string rowId
    property string symbol
    property string title
    // "", "pending", "working", "done", "failed", "skipped"
    property string stepState: ""
    property string detail
    property string fixTitle
    property string status
    property bool reduceMotion: false
    signal fixChosen()

    readonly property bool isActive: stepState === "working" || stepState === "done" || stepState === "failed"
    implicitHeight: Math.max(texts.implicitHeight, fix.visible ? fix.implicitHeight : 0, 16)

    Accessible.role: Accessible.StaticText
    Accessible.name: detail === "" ? title : title + ", " + detail
    Accessible.description: status

    SymbolIcon {
        id: glyph
        width: 18
        anchors.verticalCenter: parent.verticalCenter
        symbol: row.symbol
        size: 15
        color: Theme.colors.textTertiary
        horizontalAlignment: Text.AlignHCenter
        Accessible.ignored: true
    }
    Column {
        id: texts
        anchors.left: glyph.right
        anchors.leftMargin: 12
        anchors.right: fix.visible ? fix.left : mark.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            textFormat: Text.PlainText
            objectName: "factTitle"
            width: parent.width
            text: row.title
            font: Theme.fonts.callout
            color: row.isActive ? Theme.colors.textPrimary : Theme.colors.textSecondary
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "factDetail"
            visible: row.detail !== ""
            width: parent.width
            text: row.detail
            wrapMode: Text.WordWrap
            font: Theme.fonts.metadata
            color: Theme.colors.statusDangerText
            Accessible.ignored: true
        }
    }
    VorloButton {
        id: fix
        objectName: "fix_" + row.rowId
        visible: row.fixTitle !== ""
        anchors.right: mark.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.fixTitle
        role: "quiet"
        size: "small"
        Accessible.name: row.fixTitle + ", " + row.title
        onClicked: row.fixChosen()
    }
    Item {
        id: mark
        objectName: "factMark"
        width: 16
        height: 16
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true

        BusyIndicator {
            anchors.fill: parent
            visible: row.stepState === "working"
            running: visible && !row.reduceMotion
            padding: 0
        }
        SymbolIcon {
            anchors.centerIn: parent
            visible: row.stepState === "done" || row.stepState === "failed" || row.stepState === "skipped"
            symbol: row.stepState === "done" ? "checkmark" : row.stepState === "failed" ? "xmark" : "minus"
            size: 14
            font.weight: Font.Bold
            color: row.stepState === "done" ? Theme.colors.statusSafeText
                 : row.stepState === "failed" ? Theme.colors.statusDangerText : Theme.colors.textTertiary
            opacity: visible ? 1 : 0
            Behavior on opacity {
                enabled: !row.reduceMotion
                NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
            }
        }
    }
}
