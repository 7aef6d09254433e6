import QtQuick
import QtQuick.Controls
import "../Lists"
import "../Shell"

// The items a clean could not remove, one row each with why and what can be
// done: retry, open Settings or show it in the file manager. `card` comes from
// the overlay's view; the buttons go to the overlay.
Rectangle {
    id: root
    objectName: "failureCard"
    property var card: ({})
    readonly property var rows: card.rows || []

    implicitWidth: 520
    implicitHeight: column.implicitHeight
    radius: 14
    color: Theme.colors.surfaceCard
    border.width: 0.5
    border.color: Theme.colors.borderSubtle
    Accessible.role: Accessible.Grouping

    function tileColors(tone) {
        if (tone === "danger") {
            return [Theme.colors.statusDangerFill, Theme.colors.statusDangerText]
        }
        if (tone === "warning") {
            return [Theme.colors.statusCheckFill, Theme.colors.statusCheckText]
        }
        return [Theme.colors.statusUnsureFill, Theme.colors.statusUnsureText]
    }

    Column {
        id: column
        width: parent.width

        Item {
            visible: root.card.showsHeader === true
            width: parent.width
            height: visible ? 40 : 0
            Text {
                objectName: "failureCardHeader"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: root.card.headerText || ""
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
                maximumLineCount: 1
            }
            VorloButton {
                objectName: "failureCardRetryAll"
                visible: root.card.showsRetryAll === true
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                role: "quiet"
                size: "small"
                text: qsTr("Retry all")
                enabled: root.card.retryAllEnabled === true
                onClicked: Outcome.retryAll()
            }
        }
        Rectangle {
            visible: root.card.showsHeader === true
            width: parent.width
            height: 0.5
            color: Theme.colors.borderSubtle
        }
        ScrollView {
            id: scroller
            width: parent.width
            height: root.card.scrolls ? 212 : rowsColumn.implicitHeight
            clip: true
            ScrollBar.vertical.policy: root.card.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            contentWidth: availableWidth

            Column {
                id: rowsColumn
                width: scroller.availableWidth
                Repeater {
                    model: root.rows
                    delegate: Column {
                        id: rowItem
                        required property var modelData
                        required property int index
                        width: rowsColumn.width
                        Rectangle {
                            visible: rowItem.index > 0
                            x: 16
                            width: parent.width - 32
                            height: 0.5
                            color: Theme.colors.borderSubtle
                        }
                        Item {
                            objectName: "failureRow_" + rowItem.index
                            width: parent.width
                            height: Math.max(28, texts.implicitHeight) + 24
                            Rectangle {
                                id: tile
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                width: 28
                                height: 28
                                radius: 6
                                color: root.tileColors(rowItem.modelData.tone)[0]
                                Accessible.ignored: true
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    symbol: rowItem.modelData.symbol
                                    size: 13
                                    font.weight: Font.DemiBold
                                    color: root.tileColors(rowItem.modelData.tone)[1]
                                }
                            }
                            Column {
                                id: texts
                                anchors.left: tile.right
                                anchors.leftMargin: 12
                                anchors.right: controls.left
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Text {
                                    width: parent.width
                                    text: rowItem.modelData.name
                                    font: Theme.fonts.rowTitle
                                    color: Theme.colors.textPrimary
                                    elide: Text.ElideMiddle
                                    maximumLineCount: 1
                                }
                                Text {
                                    objectName: "failureExplanation_" + rowItem.index
                                    width: parent.width
                                    text: rowItem.modelData.explanation
                                    font: Theme.fonts.callout
                                    color: Theme.colors.textSecondary
                                    wrapMode: Text.WordWrap
                                }
                                Text {
                                    objectName: "failureTriedAgain_" + rowItem.index
                                    visible: rowItem.modelData.retryChangedNothing
                                    width: parent.width
                                    text: qsTr("Tried again, still couldn't remove it.")
                                    font: Theme.fonts.callout
                                    color: Theme.colors.statusDangerText
                                    wrapMode: Text.WordWrap
                                }
                            }
                            Row {
                                id: controls
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                VorloButton {
                                    visible: rowItem.modelData.showsFinder
                                    size: "small"
                                    text: qsTr("Show in Finder")
                                    onClicked: Outcome.showInFinder(rowItem.modelData.id)
                                }
                                VorloButton {
                                    visible: rowItem.modelData.showsOpenSettings
                                    size: "small"
                                    text: qsTr("Open Settings")
                                    onClicked: Outcome.openSettings()
                                }
                                VorloButton {
                                    id: retryButton
                                    objectName: "failureRetry_" + rowItem.index
                                    visible: rowItem.modelData.showsRetry
                                    size: "small"
                                    text: rowItem.modelData.isRetrying ? "" : rowItem.modelData.retryTitle
                                    implicitWidth: rowItem.modelData.isRetrying ? 44 : contentItem.implicitWidth + 2 * sidePadding
                                    enabled: !rowItem.modelData.isRetrying
                                    onClicked: Outcome.retry(rowItem.modelData.id)
                                    BusyIndicator {
                                        anchors.centerIn: parent
                                        visible: rowItem.modelData.isRetrying
                                        running: visible
                                        width: 18
                                        height: 18
                                        scale: 0.7
                                    }
                                }
                                AppBadge {
                                    visible: !rowItem.modelData.showsRetry && rowItem.modelData.badge !== ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: rowItem.modelData.badge
                                    tone: rowItem.modelData.tone
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
