pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// "done in 2 seconds": a charging bolt in front for a clean under 3 s (it
// flashes each time `flashToken` rises), a clock otherwise.
Item {
    id: tagline
    property string timeText
    property bool fast: false
    property int flashToken: 0
    property bool reduceMotion: false
    property real topPadding: 0
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + topPadding

    Row {
        id: row
        y: tagline.topPadding
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        // A bolt for a fast clean, else a clock.
        Repeater {
            model: tagline.fast ? 1 : 0
            delegate: CompletionBoltAnchor {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                flashToken: tagline.flashToken
                reduceMotion: tagline.reduceMotion
            }
        }
        Repeater {
            model: tagline.fast ? 0 : 1
            delegate: SymbolIcon {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                symbol: "clock"
                size: Theme.fonts.metadata.pixelSize
                color: Theme.colors.textTertiary
            }
        }
        Text {
            objectName: "timeTagline"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.StyledText
            text: qsTr("done in ") + "<b>" + tagline.timeText + "</b>"
            font.family: Theme.fonts.body.family
            font.pixelSize: Theme.fonts.body.pixelSize
            font.weight: Font.Medium
            color: Theme.colors.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
