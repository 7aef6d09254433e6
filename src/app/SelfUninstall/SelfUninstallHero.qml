import QtQuick
import Glimbrook

// The head of each self-uninstall page: the app's icon or a status circle,
// the title and an optional subtitle, read as one heading.
Row {
    id: hero
    // "app", "done", "failed", "warning"
    property string icon: "app"
    property string title
    property string subtitle

    spacing: 12
    Accessible.role: Accessible.Heading
    Accessible.name: title
    Accessible.description: subtitle

    Item {
        width: 40
        height: 40
        anchors.verticalCenter: parent.verticalCenter
        AppIconTile {
            visible: hero.icon === "app"
            anchors.centerIn: parent
            size: 40
        }
        Rectangle {
            objectName: "heroStatusCircle"
            visible: hero.icon !== "app"
            anchors.fill: parent
            radius: width / 2
            color: hero.icon === "done" ? Theme.colors.statusSafeFill
                 : hero.icon === "failed" ? Theme.colors.statusDangerFill : Theme.colors.statusCheckFill
            SymbolIcon {
                anchors.centerIn: parent
                symbol: hero.icon === "done" ? "checkmark" : "exclamationmark"
                size: 20
                font.weight: Font.Bold
                color: hero.icon === "done" ? Theme.colors.statusSafeText
                     : hero.icon === "failed" ? Theme.colors.statusDangerText : Theme.colors.statusCheckText
            }
        }
    }
    Column {
        width: hero.width - 52
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            textFormat: Text.PlainText
            objectName: "heroTitle"
            width: parent.width
            text: hero.title
            font: Theme.fonts.pageTitle
            color: Theme.colors.textPrimary
            wrapMode: Text.WordWrap
        }
        Text {
            textFormat: Text.PlainText
            objectName: "heroSubtitle"
            visible: hero.subtitle !== ""
            width: parent.width
            text: hero.subtitle
            font: Theme.fonts.callout
            color: Theme.colors.textSecondary
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
