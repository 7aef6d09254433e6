import QtQuick
import Glimbrook

// The menu-bar panel: one status line that follows the menu model, a divider
// and four rows.
Column {
    id: content
    required property MenuBarViewModel model
    width: 240
    spacing: 2
    topPadding: 6
    bottomPadding: 6

    Item {
        objectName: "menuStatus"
        x: 18
        width: content.width - 36
        height: Math.max(24, status.implicitHeight) + 6
        opacity: content.model.dimmed ? 0.78 : 1
        Accessible.role: Accessible.StaticText
        Accessible.name: content.model.stateKind === MenuBarViewModel.StateKind.Checking
                         ? checking.phrases[checking.index % 8]
                         : content.model.headline + content.model.detail

        Item {
            id: status
            y: 4
            width: parent.width
            implicitHeight: content.model.stateKind === MenuBarViewModel.StateKind.Cleaning ? cleaning.implicitHeight : 24

            BlurFade {
                shown: content.model.stateKind === MenuBarViewModel.StateKind.Checking
                CheckingStatusLine {
                    id: checking
                    anchors.verticalCenter: parent.verticalCenter
                    isPanelVisible: content.model.panelVisible
                    phrases: content.model.checkingPhrases
                }
            }
            BlurFade {
                shown: content.model.stateKind === MenuBarViewModel.StateKind.Clear || content.model.stateKind === MenuBarViewModel.StateKind.Ready
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        textFormat: Text.PlainText
                        objectName: "menuHeadline"
                        anchors.baseline: detailText.baseline
                        text: content.model.headline
                        font: content.model.stateKind === MenuBarViewModel.StateKind.Ready ? Theme.fonts.sectionTitle
                                                                   : Theme.fonts.headline
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        id: detailText
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: content.model.detail
                        font: Theme.fonts.body
                        color: Theme.colors.textSecondary
                    }
                }
                ScannedAgoLabel {
                    visible: content.model.showsAge
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: content.model.ageText
                }
            }
            BlurFade {
                shown: content.model.stateKind === MenuBarViewModel.StateKind.Cleaning
                Column {
                    id: cleaning
                    width: parent.width
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: content.model.headline
                        font: Theme.fonts.headline
                        color: Theme.colors.textPrimary
                    }
                    MenuStorageBar {
                        width: parent.width
                        fraction: content.model.fraction
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "menuCleaningDetail"
                        text: content.model.detail
                        font: Theme.fonts.metadata
                        color: Theme.colors.textSecondary
                    }
                }
            }
            BlurFade {
                shown: content.model.stateKind === MenuBarViewModel.StateKind.Cleaned
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    SymbolIcon {
                        symbol: "checkmark.circle.fill"
                        size: 16
                        color: Theme.colors.statusSafeText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: content.model.headline
                        font: Theme.fonts.headline
                        color: Theme.colors.textPrimary
                    }
                }
            }
        }
    }
    Rectangle {
        x: 12
        width: content.width - 24
        height: 1
        color: Theme.colors.borderSubtle
        opacity: 0.5
    }
    MenuTextRow {
        id: cleanRow
        objectName: "menuClean"
        text: qsTr("Clean Safe Files")
        enabled: content.model.cleanEnabled
        onClicked: content.model.clean()
        focus: true
    }
    MenuTextRow {
        objectName: "menuScan"
        text: qsTr("Scan Caches & Developer Tools")
        enabled: content.model.scanEnabled
        onClicked: content.model.scanNow()
    }
    MenuTextRow {
        objectName: "menuOpen"
        text: qsTr("Open Glimbrook")
        onClicked: content.model.openApp()
    }
    MenuTextRow {
        objectName: "menuQuit"
        text: qsTr("Quit")
        onClicked: content.model.quit()
    }
}
