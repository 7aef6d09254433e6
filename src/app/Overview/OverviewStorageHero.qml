import QtQuick
import Glimbrook

// The "STORAGE OVERVIEW" card: used, total and free space of the startup
// disk above the bar of all segments; it rises into place once.
Rectangle {
    id: card
    required property OverviewViewModel viewModel
    objectName: "overviewStorageHero"
    property bool reduceMotion: false
    property bool heroVisible: false

    implicitHeight: column.implicitHeight + 44
    radius: 20
    color: Theme.colors.surfaceCard
    border.width: 1
    border.color: Theme.colors.borderSubtle
    opacity: reduceMotion || heroVisible ? 1 : 0
    transform: Translate { y: card.reduceMotion || card.heroVisible ? 0 : 8
        Behavior on y { enabled: !card.reduceMotion; NumberAnimation { duration: 280; easing.type: Easing.OutQuad } } }
    Behavior on opacity { enabled: !card.reduceMotion; NumberAnimation { duration: 280; easing.type: Easing.OutQuad } }
    Component.onCompleted: heroVisible = true

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: parent.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(Theme.colors.actionPrimary.r, Theme.colors.actionPrimary.g, Theme.colors.actionPrimary.b, 0.12) }
        }
    }

    Column {
        id: column
        x: 22
        y: 22
        width: card.width - 44
        spacing: 14

        Row {
            spacing: 6
            Accessible.role: Accessible.Heading
            Accessible.name: label.text
            SymbolIcon {
                symbol: "internaldrive"
                size: 13
                color: Theme.colors.actionPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                textFormat: Text.PlainText
                text: qsTr("STORAGE OVERVIEW")
                font.family: Theme.fonts.metadata.family
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 1.6
                color: Theme.colors.actionPrimary
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "overviewWaitingForDisk"
            visible: !card.viewModel.diskKnown
            text: qsTr("Waiting for disk information")
            font: Theme.fonts.body
            color: Theme.colors.textSecondary
        }
        Row {
            objectName: "overviewDiskSummary"
            visible: card.viewModel.diskKnown
            width: parent.width
            spacing: 8
            // Read as the one line it makes; its figures are not read
            // again one by one.
            Accessible.role: Accessible.StaticText
            Accessible.name: used.text + ", " + total.text + ", " + free.text
            OverviewNumberText {
                id: used
                objectName: "overviewUsed"
                Accessible.ignored: true
                reduceMotion: card.reduceMotion
                text: card.viewModel.diskUsed + qsTr(" used")
                font.family: Theme.fonts.title.family
                font.pixelSize: 32
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            OverviewNumberText {
                id: total
                objectName: "overviewTotal"
                Accessible.ignored: true
                anchors.baseline: used.baseline
                reduceMotion: card.reduceMotion
                text: qsTr("of ") + card.viewModel.diskTotal
                font: Theme.numbersFont("rowTitle")
                color: Theme.colors.textSecondary
            }
            Item { width: Math.max(12, parent.width - used.width - total.width - free.width - 24); height: 1 }
            OverviewNumberText {
                id: free
                objectName: "overviewFree"
                Accessible.ignored: true
                anchors.baseline: used.baseline
                reduceMotion: card.reduceMotion
                text: card.viewModel.diskFree + qsTr(" free")
                font: Theme.numbersFont("rowTitle")
                color: Theme.colors.textSecondary
            }
        }
        OverviewDiskBar {
            viewModel: card.viewModel
            visible: card.viewModel.diskKnown
            width: parent.width
            height: 14
            reduceMotion: card.reduceMotion
        }
    }
}
