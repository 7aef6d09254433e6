pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The Browser Caches tab body: the installed browsers with their cache
// folders, a button row, the confirmation and the result of the last clean.
Rectangle {
    id: tab
    objectName: "browserCachesTab"
    // A BrowserCachesViewModel.
    required property BrowserCachesViewModel viewModel
    // Set by the host while the privacy shortcut is active: the tab then
    // offers a way on to App Caches, which the host takes.
    required property bool offersAppCaches
    signal openAppCachesRequested()

    color: Theme.colors.browserCleanupSurface
    Component.onCompleted: viewModel.refresh()
    onVisibleChanged: if (visible) viewModel.refresh()

    Connections {
        target: tab.viewModel
        function onResultAppeared(result: string) { HeardResults.tell(result) }
    }

    // Tab scrolls whatever it reaches into sight.
    FocusInView { view: scroll.contentItem as Flickable }
    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        Column {
            id: page
            x: 28
            y: 28
            width: parent.width - 56
            spacing: 16

            VorloButton {
                objectName: "reviewAppCaches"
                visible: tab.offersAppCaches
                text: "Review App Caches…"
                role: "secondary"
                enabled: !tab.viewModel.cleaning
                onClicked: tab.openAppCachesRequested()
            }

            Row {
                spacing: 8
                SymbolIcon {
                    symbol: "globe"
                    size: 22
                    color: Theme.gradients.activityGradient ? Theme.gradients.activityGradient[0] : Theme.colors.actionPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    text: "Installed browsers"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    font.family: Theme.fonts.pageTitle.family
                    font.pixelSize: 22
                    font.bold: true
                    color: Theme.colors.textPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: "Select browsers to clear their temporary cache folders. Quit them before cleaning."
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
                wrapMode: Text.WordWrap
            }

            Item {
                width: parent.width
                height: cleanSelected.height
                enabled: !tab.viewModel.cleaning
                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    VorloButton { id: refreshButton; objectName: "refreshButton"; text: "Refresh"; role: "secondary"; onClicked: tab.viewModel.refreshAndTell() }
                    VorloButton { objectName: "selectAllBrowsers"; text: "Select All"; role: "secondary"; enabled: tab.viewModel.canSelectAll; onClicked: tab.viewModel.selectAll() }
                    VorloButton { objectName: "clearBrowserSelection"; text: "Clear Selection"; role: "secondary"; enabled: tab.viewModel.canClearSelection; onClicked: tab.viewModel.clearSelection() }
                }
                VorloButton {
                    id: cleanSelected
                    objectName: "cleanSelectedBrowsers"
                    anchors.right: parent.right
                    text: "Clean Selected…"
                    role: "primary"
                    enabled: tab.viewModel.canCleanSelected
                    onClicked: tab.viewModel.reviewSelected()
                }
            }

            Row {
                visible: tab.viewModel.cleaning
                spacing: 10
                SweepingActivity {
                    objectName: "browserCleaningActivity"
                    width: 62
                    height: 34
                    reduceMotion: WindowControls.reduceMotion
                }
                Text {
                    textFormat: Text.PlainText
                    text: "Sweeping browser caches…"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.fonts.body
                    color: Theme.colors.textPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            TextEdit {
                textFormat: Text.PlainText
                objectName: "browserMessage"
                visible: tab.viewModel.message !== ""
                width: parent.width
                text: tab.viewModel.message
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                readOnly: true
                selectByMouse: true
                wrapMode: Text.WordWrap
                font: Theme.fonts.body
                color: Theme.colors.textPrimary
            }

            Text {
                textFormat: Text.PlainText
                objectName: "noBrowsers"
                visible: tab.viewModel.browsers.length === 0
                text: tab.viewModel.noBrowsersText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }

            Repeater {
                model: tab.viewModel.browsers
                delegate: Rectangle {
                    id: browser
                    required property var modelData
                    objectName: "browser_" + modelData.id
                    width: page.width
                    height: card.implicitHeight + 24
                    radius: 12
                    color: Theme.colors.surfaceCard
                    border.width: 1
                    border.color: Theme.colors.borderSubtle
                    enabled: !tab.viewModel.cleaning

                    Row {
                        id: card
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        TriStateCheckbox {
                            // Its row is made anew on every change: the
                            // new box of that browser keeps the focus.
                            objectName: "browserCheck_" + browser.modelData.id
                            triState: browser.modelData.selected ? "all" : "none"
                            enabled: browser.modelData.eligible
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.name: browser.modelData.name
                            onToggledByUser: tab.viewModel.setSelected(browser.modelData.id, !browser.modelData.selected)
                        }
                        AdaptiveBrandIconImage {
                            objectName: "browserIcon_" + browser.modelData.id
                            anchors.verticalCenter: parent.verticalCenter
                            kind: browser.modelData.icon.kind
                            identifier: browser.modelData.icon.value
                            greyscale: browser.modelData.icon.greyscale
                            squareSize: 32
                        }
                        Column {
                            width: card.width - 210
                            anchors.verticalCenter: parent.verticalCenter
                            Text { textFormat: Text.PlainText; text: browser.modelData.name; font: Theme.fonts.headline; color: Theme.colors.textPrimary; Accessible.role: Accessible.StaticText; Accessible.name: text }
                            Text { textFormat: Text.PlainText; text: browser.modelData.folders; font: Theme.fonts.metadata; color: Theme.colors.textSecondary; Accessible.role: Accessible.StaticText; Accessible.name: text }
                        }
                        VorloButton {
                            text: "Clean…"
                            role: "secondary"
                            size: "small"
                            enabled: browser.modelData.eligible
                            anchors.verticalCenter: parent.verticalCenter
                            onClicked: tab.viewModel.review(browser.modelData.id)
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: confirmation
        objectName: "browserConfirmation"
        anchors.centerIn: parent
        modal: true
        visible: tab.viewModel.confirming
        title: tab.viewModel.confirmationTitle
        width: 420
        onRejected: tab.viewModel.cancelConfirmation()
        // It opens on its one action, which Return presses; Escape cancels.
        focus: true
        // (Moved off and back, so its ring shows again on a later opening.)
        onOpened: {
            confirmation.contentItem.forceActiveFocus()
            confirmBrowserClean.forceActiveFocus(Qt.TabFocusReason)
        }
        // A screen reader hears the browsers it moves as the focus enters.
        Binding {
            target: confirmation.contentItem ? confirmation.contentItem.parent : null
            property: "Accessible.description"
            value: tab.viewModel.confirmationMessage
        }
        contentItem: Text {
            textFormat: Text.PlainText
            objectName: "browserConfirmationMessage"
            text: tab.viewModel.confirmationMessage
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.fonts.body
            color: Theme.colors.textPrimary
            wrapMode: Text.WordWrap
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            spacing: 8
            padding: 12
            VorloButton {
                id: confirmBrowserClean
                objectName: "confirmBrowserClean"
                text: tab.viewModel.confirmationButtonTitle
                role: "destructive"
                onClicked: tab.viewModel.clean()
            }
            VorloButton {
                text: "Cancel"
                role: "secondary"
                onClicked: tab.viewModel.cancelConfirmation()
            }
        }
    }

    // A clean that moved anything ends with its receipt, over the window.
    CleanupReceiptPopup {
        objectName: "browserReceipt"
        visible: tab.viewModel.hasReceipt
        receipt: tab.viewModel.receipt
        // The clean button is disabled once its browsers are gone: the
        // screen's first control takes the focus back.
        returnFocus: refreshButton
        onDismissed: tab.viewModel.dismissReceipt()
    }
}
