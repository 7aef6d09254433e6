import QtQuick

// A small capsule badge in one of the tones "neutral", "accent", "safe",
// "warning", "danger".
Rectangle {
    id: badge
    property string text
    property string tone: "neutral"

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: tone === "safe" ? Theme.colors.statusSafeFill
         : tone === "warning" ? Theme.colors.statusCheckFill
         : tone === "danger" ? Theme.colors.statusDangerFill
         : tone === "accent" ? Theme.colors.fillSecondaryHover
         : Theme.colors.fillSecondary

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font: Theme.fonts.micro
        color: badge.tone === "safe" ? Theme.colors.statusSafeText
             : badge.tone === "warning" ? Theme.colors.statusCheckText
             : badge.tone === "danger" ? Theme.colors.statusDangerText
             : badge.tone === "accent" ? Theme.colors.actionPrimary
             : Theme.colors.textSecondary
    }
}
