pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The items a clean could not remove, one row each with why and what can be
// done: retry, open Settings or show it in the file manager. `card` comes from
// the overlay's view; the buttons go to the overlay.
Rectangle {
    id: root
    required property CleaningOutcomeViewModel viewModel
    objectName: "failureCard"
    property var card: ({})
    // Keyed by failure id, changed row by row ("root.viewModel.failureRows").
    property var rows: null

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
                textFormat: Text.PlainText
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
                onClicked: root.viewModel.retryAll()
            }
        }
        Rectangle {
            visible: root.card.showsHeader === true
            width: parent.width
            height: 0.5
            color: Theme.colors.borderSubtle
        }
        ListView {
            id: rowsList
            objectName: "failureRows"
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: rowsList }
            width: parent.width
            height: root.card.scrolls ? 212 : contentHeight
            clip: true
            interactive: root.card.scrolls === true
            boundsBehavior: Flickable.StopAtBounds
            model: root.rows
            reuseItems: true
            ScrollBar.vertical: ScrollBar {
                policy: root.card.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            Accessible.role: Accessible.List
            Accessible.name: root.card.headerText || qsTr("Items that couldn't be cleaned")

            // The row's height never depends on its width: a positioner
            // drops children of zero width, and a delegate of zero height
            // would make the list build every row while it has no width yet.
            delegate: Item {
                id: rowItem
                required property int index
                required property string rowId
                required property string title
                required property string explanation
                required property string symbol
                required property string levelTone
                required property var extra
                width: ListView.view.width
                height: rowBody.y + rowBody.height
                Rectangle {
                    visible: rowItem.index > 0
                    x: 16
                    width: parent.width - 32
                    height: 0.5
                    color: Theme.colors.borderSubtle
                }
                Item {
                    id: rowBody
                    objectName: "failureRow_" + rowItem.index
                    y: rowItem.index > 0 ? 0.5 : 0
                    width: parent.width
                    height: Math.max(28, texts.implicitHeight) + 24
                    Accessible.role: Accessible.ListItem
                    Accessible.name: rowItem.title
                    Accessible.description: rowItem.explanation
                    Rectangle {
                        id: tile
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28
                        height: 28
                        radius: 6
                        color: root.tileColors(rowItem.levelTone)[0]
                        Accessible.ignored: true
                        SymbolIcon {
                            anchors.centerIn: parent
                            symbol: rowItem.symbol
                            size: 13
                            font.weight: Font.DemiBold
                            color: root.tileColors(rowItem.levelTone)[1]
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
                            textFormat: Text.PlainText
                            width: parent.width
                            text: rowItem.title
                            font: Theme.fonts.rowTitle
                            color: Theme.colors.textPrimary
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "failureExplanation_" + rowItem.index
                            width: parent.width
                            text: rowItem.explanation
                            font: Theme.fonts.callout
                            color: Theme.colors.textSecondary
                            wrapMode: Text.WordWrap
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "failureTriedAgain_" + rowItem.index
                            visible: rowItem.extra.retryChangedNothing === true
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
                            visible: rowItem.extra.showsFinder === true
                            size: "small"
                            text: qsTr("Show in Finder")
                            Accessible.description: rowItem.title
                            onClicked: root.viewModel.showInFinder(rowItem.rowId)
                        }
                        VorloButton {
                            visible: rowItem.extra.showsOpenSettings === true
                            size: "small"
                            text: qsTr("Open Settings")
                            Accessible.description: rowItem.title
                            onClicked: root.viewModel.openSettings()
                        }
                        VorloButton {
                            id: retryButton
                            readonly property bool retrying: rowItem.extra.isRetrying === true
                            objectName: "failureRetry_" + rowItem.index
                            visible: rowItem.extra.showsRetry === true
                            size: "small"
                            text: retrying ? "" : rowItem.extra.retryTitle
                            Accessible.name: rowItem.extra.retryTitle + " " + rowItem.title
                            implicitWidth: retrying ? 44 : contentItem.implicitWidth + 2 * sidePadding
                            enabled: !retrying
                            onClicked: root.viewModel.retry(rowItem.rowId)
                            BusyIndicator {
                                anchors.centerIn: parent
                                visible: retryButton.retrying
                                running: visible
                                width: 18
                                height: 18
                                scale: 0.7
                            }
                        }
                        AppBadge {
                            visible: rowItem.extra.showsRetry !== true && rowItem.extra.badge !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            text: rowItem.extra.badge || ""
                            tone: rowItem.levelTone
                        }
                    }
                }
            }
        }
    }
}
