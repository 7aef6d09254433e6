pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The last scan's figure while the tab waits for a new scan: its chips and
// skeleton rows, greyed, under a capsule that tells the scan's status and
// what the last scan found.
Item {
    id: glass
    property var figure: ({})
    property bool reduceMotion: false
    opacity: visible ? 1 : 0
    Behavior on opacity { enabled: !glass.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

    Row {
        id: chips
        x: 24
        y: 8
        spacing: 4
        opacity: 0.55
        Accessible.role: Accessible.StaticText
        Accessible.name: "Last scan categories"
        FilterChip {
            style: "tab"
            label: "All"
            selected: true
            symbol: "square.grid.2x2"
            count: glass.figure.count || 0
            foregroundToken: "textPrimary"
            backgroundToken: "fillSecondaryPressed"
        }
        Repeater {
            model: glass.figure.kinds || []
            FilterChip {
                required property var modelData
                style: "tab"
                label: modelData.label
                symbol: modelData.symbol
                count: modelData.count
            }
        }
    }

    Column {
        anchors.top: chips.bottom
        anchors.topMargin: 12
        x: 24
        width: parent.width - 48
        spacing: 6
        opacity: 0.4
        Repeater {
            model: glass.figure.rowWidths || []
            Rectangle {
                id: skeletonRow
                required property int modelData
                width: parent.width
                height: 64
                radius: 14
                color: Theme.colors.fillSecondary
                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle { width: 14; height: 14; radius: 4; color: "transparent"; border.width: 1; border.color: Theme.colors.borderStrong; anchors.verticalCenter: parent.verticalCenter }
                    Rectangle { width: 28; height: 28; radius: 6; color: Theme.colors.borderSubtle; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        spacing: 6
                        anchors.verticalCenter: parent.verticalCenter
                        SkeletonBar { width: skeletonRow.modelData; height: 10; radius: 4; reduceMotion: glass.reduceMotion }
                        SkeletonBar { width: skeletonRow.modelData * 0.6; height: 8; radius: 4; reduceMotion: glass.reduceMotion }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "lastScanCapsule"
        anchors.horizontalCenter: parent.horizontalCenter
        y: chips.y + chips.height + 80
        width: capsuleRow.implicitWidth + 36
        height: capsuleRow.implicitHeight + 24
        radius: height / 2
        color: Theme.colors.surfaceRaised
        border.width: 0.5
        border.color: Theme.colors.borderStrong
        Accessible.role: Accessible.StaticText
        Accessible.name: (glass.figure.title || "") + ". " + (glass.figure.subtitle || "")
        Row {
            id: capsuleRow
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: glass.figure.notScanned === true
                    symbol: "clock.arrow.circlepath"
                    size: 14
                    color: Theme.colors.textTertiary
                }
                BusyIndicator {
                    anchors.fill: parent
                    visible: glass.figure.notScanned !== true
                    running: visible && glass.visible
                }
            }
            Column {
                spacing: 2
                Text { textFormat: Text.PlainText; objectName: "lastScanTitle"; text: glass.figure.title || ""; font: Theme.fonts.headline; color: Theme.colors.textPrimary }
                Text { textFormat: Text.PlainText; objectName: "lastScanSubtitle"; text: glass.figure.subtitle || ""; font: Theme.numbersFont("metadata"); color: Theme.colors.textSecondary }
            }
        }
    }
}
