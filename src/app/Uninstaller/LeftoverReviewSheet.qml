pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The review of leftovers about to move to the Trash, over a scrim: a title
// and its explanation (led by an app icon when the review is about one app),
// the items to tick or untick, and a footer whose size line and confirm
// button follow the ticks. Escape cancels; Return confirms while anything is
// ticked. Tab stays inside the sheet. Both the leftovers of deleted apps and
// what a removed app left behind are reviewed here, each with its own view
// model.
FocusScope {
    id: sheet
    required property LeftoverReviewSheetViewModel viewModel

    focus: true
    Keys.onEscapePressed: viewModel.cancel()
    Keys.onReturnPressed: viewModel.confirm()
    Keys.onEnterPressed: viewModel.confirm()
    // Tab from the sheet itself leads to its first control; from a control
    // it goes on along the chain.
    Keys.onTabPressed: (event) => {
        if (sheet.Window.activeFocusItem === sheet)
            wrapFocus()
        else
            event.accepted = false
    }
    Component.onCompleted: forceActiveFocus()
    // A review may open while the window is in the background; the keys go
    // to the sheet once the window comes forward.
    Connections {
        target: sheet.Window.window
        function onActiveChanged() {
            if (sheet.Window.window.active && !sheet.activeFocus)
                sheet.forceActiveFocus()
        }
    }

    // Tab stays inside the sheet: past its last control it comes back to
    // the first.
    function wrapFocus() {
        const first = sheet.nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: card
        objectName: "leftoverReviewCard"
        anchors.centerIn: parent
        width: Math.min(Math.max(600, parent.width * 0.6), parent.width - 40)
        // Tall enough for the list's own minimum under a long explanation.
        height: Math.min(Math.max(sheet.viewModel.minimumHeight, parent.height * 0.7,
                                  24 + header.height + 16 + sheet.viewModel.listMinimumHeight
                                  + 16 + footer.height + 24),
                         parent.height - 40)
        radius: 14
        color: Theme.colors.fileCleanupSurface
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.viewModel.title
        // What a screen reader says as the focus enters: the explanation and
        // the size line.
        Accessible.description: SpokenLines.joined([sheet.viewModel.explanation,
                                                    sheet.viewModel.sizeLine])
        MouseArea { anchors.fill: parent }

        Row {
            id: header
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16
            Item {
                objectName: "leftoverReviewIcon"
                visible: sheet.viewModel.showsAppIcon
                width: 48
                height: 48
                Accessible.ignored: true
                AppIcon {
                    objectName: "leftoverReviewBundleIcon"
                    anchors.fill: parent
                    side: 48
                    visible: sheet.viewModel.iconBundlePath !== ""
                    bundlePath: sheet.viewModel.iconBundlePath
                }
                // The generic application icon, for an app whose bundle is gone.
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: sheet.viewModel.iconBundlePath === ""
                    symbol: "app.dashed"
                    size: 44
                    color: Theme.colors.textSecondary
                }
            }
            Column {
                width: parent.width - (sheet.viewModel.showsAppIcon ? 48 + 16 : 0)
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    objectName: "leftoverReviewTitle"
                    width: parent.width
                    text: sheet.viewModel.title
                    wrapMode: Text.Wrap
                    font: Theme.fonts.pageTitle
                    color: Theme.colors.textPrimary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "leftoverReviewExplanation"
                    width: parent.width
                    text: sheet.viewModel.explanation
                    wrapMode: Text.Wrap
                    font: Theme.fonts.callout
                    color: Theme.colors.textSecondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        ListView {
            id: list
            objectName: "leftoverReviewList"
            // A screen reader reads the rows in the order they are drawn.
            AccessibleRowOrder { view: list }
            x: 24
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.bottom: footer.top
            anchors.bottomMargin: 16
            width: parent.width - 48
            clip: true
            spacing: 6
            topMargin: 2
            bottomMargin: 2
            model: sheet.viewModel.items
            activeFocusOnTab: false
            ScrollBar.vertical: ScrollBar {}
            delegate: UninstallItemRow {
                id: itemRow
                required property var modelData
                required property int index
                objectName: "leftoverReviewItem_" + modelData.id
                width: list.width
                values: modelData
                onToggleRequested: (id) => sheet.viewModel.setItemSelected(id, !itemRow.modelData.isSelected)
                menuActive: itemMenu.visible && itemMenu.rowId === modelData.id
                offersFinderActions: true
                onShowInFinderRequested: (path) => sheet.viewModel.showInFinder(path)
                onCopyPathRequested: (path) => sheet.viewModel.copyPath(path)
                onMenuRequested: (item, mx, my) => sheet.openItemMenu(modelData.id, itemRow.modelData.title, item, mx, my)
                // A row reached by Tab scrolls into view.
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
            }
        }

        Item {
            id: footer
            x: 24
            width: parent.width - 48
            height: 30
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            Text {
                textFormat: Text.PlainText
                objectName: "leftoverReviewSizeLine"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - buttons.width - 12
                elide: Text.ElideRight
                text: sheet.viewModel.sizeLine
                font: Theme.numbersFont("metadataEmphasis")
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 12
                VorloButton {
                    objectName: "leftoverReviewCancel"
                    role: "secondary"
                    text: sheet.viewModel.cancelTitle
                    onClicked: sheet.viewModel.cancel()
                    Keys.onTabPressed: (event) => {
                        if (sheet.viewModel.canConfirm)
                            event.accepted = false
                        else
                            sheet.wrapFocus()
                    }
                }
                VorloButton {
                    objectName: "leftoverReviewConfirm"
                    role: "destructive"
                    text: sheet.viewModel.confirmTitle
                    enabled: sheet.viewModel.canConfirm
                    onClicked: sheet.viewModel.confirm()
                    Keys.onTabPressed: sheet.wrapFocus()
                }
            }
        }
    }

    // The file manager's menu of the item whose row was right-clicked.
    ScanRowContextMenu {
        id: itemMenu
        objectName: "leftoverReviewItemMenu"
        property string rowId: ""
        onChosen: (path) => sheet.viewModel.triggerMenuEntry(path)
        onClosed: rowId = ""
    }
    function openItemMenu(id, name, item, mx, my) {
        const entries = viewModel.menuEntries(id)
        if (entries.length === 0)
            return
        itemMenu.rowId = id
        itemMenu.entries = entries
        itemMenu.openFor(name, item, mx, my)
    }
}
