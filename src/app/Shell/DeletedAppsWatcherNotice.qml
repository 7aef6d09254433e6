import QtQuick
import QtQuick.Controls
import Glimbrook

// The sidebar card that says deleted apps go unnoticed while the removed-app
// watcher is blocked, stopped or failed to start: its fix and "Turn Off".
// Nothing while the watcher is off, being checked or running. Where the
// sidebar has no room for it whole below its rows, it shows as one line, its
// title, which opens it.
Rectangle {
    id: card
    required property DeletedAppsWatcherNoticeViewModel viewModel
    // Whether the sidebar has room for the whole card (set by the sidebar).
    property bool roomy: true
    // The one line was pressed: the card shows whole until it goes.
    property bool opened: false
    readonly property bool whole: card.roomy || card.opened
    // How tall the card stands whole, whichever form it shows now (the
    // column counts only what shows).
    readonly property real wholeHeight: 12 + Math.max(titleSymbol.implicitHeight, titleText.implicitHeight)
        + messageText.implicitHeight + 12 + fixButton.implicitHeight + 4 + turnOffButton.implicitHeight + 12
    objectName: "watcherNotice"
    visible: card.viewModel.isShown
    height: visible ? (card.whole ? wholeHeight : entry.height) : 0
    onVisibleChanged: if (!visible) card.opened = false
    radius: 14
    color: Theme.colors.fillSecondary
    border.width: 0.5
    border.color: Qt.rgba(Theme.colors.statusCheckText.r, Theme.colors.statusCheckText.g, Theme.colors.statusCheckText.b, 0.35)
    Accessible.role: Accessible.Grouping
    Accessible.name: card.viewModel.title

    // Opens the card, however it was asked (a key, a click, a screen
    // reader's press): the focus moves on to its first button, which the
    // sidebar brings into view with its ring.
    function open() {
        card.opened = true
        const first = fixButton.enabled ? fixButton : turnOffButton
        first.forceActiveFocus(Qt.TabFocusReason)
    }

    Item {
        id: entry
        objectName: "watcherEntry"
        visible: !card.whole
        width: parent.width
        height: entryRow.implicitHeight + 16
        // Tab passes over it while it is hidden; it keeps the flag, which
        // cannot be dropped while it holds the focus it hands to the card.
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: card.viewModel.title
        Accessible.description: card.viewModel.message
        Accessible.onPressAction: card.open()
        Keys.onSpacePressed: card.open()
        Keys.onReturnPressed: card.open()
        Keys.onEnterPressed: card.open()
        Row {
            id: entryRow
            x: 10
            y: 8
            width: parent.width - 20
            spacing: 5
            SymbolIcon {
                id: entrySymbol
                anchors.verticalCenter: parent.verticalCenter
                symbol: "exclamationmark.triangle.fill"
                size: 11
                color: Theme.colors.statusCheckText
                Accessible.ignored: true
            }
            // The title on one line, a little smaller where it must be.
            Text {
                textFormat: Text.PlainText
                objectName: "watcherEntryTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - entrySymbol.width - chevron.width - 2 * parent.spacing
                height: implicitHeight
                text: card.viewModel.title
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                elide: Text.ElideRight
                font: Qt.font({ family: Theme.fonts.callout.family, pixelSize: Theme.fonts.callout.pixelSize, weight: Font.DemiBold })
                color: Theme.colors.textPrimary
                Accessible.ignored: true
            }
            SymbolIcon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.down"
                size: 10
                color: Theme.colors.textSecondary
                Accessible.ignored: true
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.open()
        }
        FocusRing { shown: entry.activeFocus; parentRadius: card.radius }
    }

    Column {
        id: column
        visible: card.whole
        x: 12
        y: 12
        width: parent.width - 24

        Row {
            width: parent.width
            spacing: 6
            SymbolIcon {
                id: titleSymbol
                symbol: "exclamationmark.triangle.fill"
                size: 11
                color: Theme.colors.statusCheckText
                Accessible.ignored: true
            }
            Text {
                id: titleText
                textFormat: Text.PlainText
                width: parent.width - 17
                text: card.viewModel.title
                wrapMode: Text.Wrap
                font: Qt.font({ family: Theme.fonts.callout.family, pixelSize: Theme.fonts.callout.pixelSize, weight: Font.DemiBold })
                color: Theme.colors.textPrimary
            }
        }
        Text {
            id: messageText
            textFormat: Text.PlainText
            objectName: "watcherMessage"
            topPadding: 4
            width: parent.width
            text: card.viewModel.message
            wrapMode: Text.Wrap
            font: Theme.fonts.metadataEmphasis
            color: Theme.colors.textSecondary
        }
        Item { width: 1; height: 12 }
        CleaningButton {
            id: fixButton
            objectName: "watcherFix"
            width: parent.width
            widthMode: "fill"
            role: "primary"
            text: card.viewModel.fixTitle
            isCleaning: card.viewModel.isBusy
            enabled: !card.viewModel.isBusy
            onClicked: card.viewModel.fix()
        }
        Item { width: 1; height: 4 }
        VorloButton {
            id: turnOffButton
            objectName: "watcherTurnOff"
            anchors.horizontalCenter: parent.horizontalCenter
            role: "quiet"
            size: "small"
            text: card.viewModel.turnOffTitle
            ToolTip.visible: hovered
            ToolTip.delay: 800
            ToolTip.text: card.viewModel.turnOffHelp
            onClicked: card.viewModel.turnOff()
        }
    }
}
