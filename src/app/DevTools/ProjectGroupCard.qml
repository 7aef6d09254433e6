import QtQuick
import QtQuick.Controls
import Glimbrook

// The card of one project: a checkbox for all its shown artefacts, the
// project's name and summary, the size of what is shown, its badge and a
// chevron that opens the artefact rows below it. A card from the previous
// scan is dimmed, has the clock marker in the checkbox's place and does not open.
Item {
    id: card
    property string rowId
    property string title
    property string summary
    property string formattedSize
    property string levelText
    property string levelTone
    property string selection: "none"
    property bool isExpanded: false
    property bool isFromLastScan: false
    property string iconLabel
    // The project's brand icon ({kind, value, greyscale}); a folder without one.
    property var icon: ({})
    readonly property real iconSize: 24
    property string checkboxLabel
    property string expandLabel
    property string expandValue
    property string lastScanHelp
    property string accessibleName
    property string accessibleHint
    property bool reduceMotion: false
    property bool menuActive: false
    // The badge texts every card reserves room for, so sizes line up.
    property var badgeTexts: []

    signal selectionToggled(string id)
    signal expandToggled(string id)
    signal menuRequested(string id, real x, real y)
    signal excludeRequested(string id)
    signal showInFinderRequested(string id)
    signal copyPathRequested(string id)

    implicitHeight: Math.max(44, content.implicitHeight + 16)
    opacity: isFromLastScan ? 0.55 : 1.0
    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleName
    Accessible.description: accessibleHint
    // The menu key (or Shift+F10) opens the card's menu from its controls.
    Keys.onPressed: (event) => {
        if (MenuKey.opensMenu(event.key, event.modifiers)) {
            menuRequested(rowId, 24, height / 2)
            event.accepted = true
        }
    }
    NamedAccessibleAction {
        name: qsTr("Exclude project from scans")
        enabled: !card.isFromLastScan
        onTriggered: card.excludeRequested(card.rowId)
    }
    // A card from the last scan offers no actions; its menu still shows and
    // copies its place.
    NamedAccessibleAction {
        name: qsTr("Show in Finder")
        enabled: !card.isFromLastScan
        onTriggered: card.showInFinderRequested(card.rowId)
    }
    NamedAccessibleAction {
        name: qsTr("Copy Path")
        enabled: !card.isFromLastScan
        onTriggered: card.copyPathRequested(card.rowId)
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: card.menuActive ? Theme.colors.fillSecondaryPressed : Theme.colors.fillSecondary
        border.width: card.menuActive ? 1 : 0
        border.color: Theme.colors.borderSubtle
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: card.isFromLastScan
        ToolTip.visible: card.isFromLastScan && containsMouse
        ToolTip.text: card.lastScanHelp
        ToolTip.delay: 500
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton || (mouse.modifiers & Qt.ControlModifier))
                card.menuRequested(card.rowId, mouse.x, mouse.y)
            else if (!card.isFromLastScan)
                card.expandToggled(card.rowId)
        }
    }

    // Lined up with the result rows: checkbox, icon and title at their places.
    Row {
        id: content
        x: 14
        width: card.width - 22
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            width: 16
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            TriStateCheckbox {
                objectName: "projectCheckbox"
                visible: !card.isFromLastScan
                anchors.centerIn: parent
                padding: 0
                triState: card.selection
                Accessible.name: card.checkboxLabel
                onToggledByUser: card.selectionToggled(card.rowId)
            }
            SymbolIcon {
                visible: card.isFromLastScan
                anchors.centerIn: parent
                symbol: "clock.arrow.circlepath"
                size: 13
                color: Theme.colors.textTertiary
                Accessible.name: card.lastScanHelp
            }
        }

        AdaptiveBrandIconImage {
            objectName: "projectIcon"
            anchors.verticalCenter: parent.verticalCenter
            kind: card.icon.kind ?? "symbol"
            identifier: card.icon.value ?? "folder"
            greyscale: card.icon.greyscale ?? false
            squareSize: card.iconSize
            Accessible.ignored: false
            Accessible.role: Accessible.Graphic
            Accessible.name: card.iconLabel
        }

        Column {
            width: content.width - 16 - card.iconSize - sizeText.width - badges.width - 12 - 8 - 12 * 5
            spacing: 2
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                objectName: "projectTitle"
                width: parent.width
                text: card.title
                font: Theme.fonts.rowTitle
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                objectName: "projectSummary"
                width: parent.width
                text: card.summary
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Text {
            id: sizeText
            textFormat: Text.PlainText
            objectName: "projectSize"
            anchors.verticalCenter: parent.verticalCenter
            text: card.formattedSize
            font: Theme.numbersFont("rowTitle")
            color: Theme.colors.textSecondary
        }

        Item {
            id: badges
            width: Math.max(badge.implicitWidth, safeBadge.implicitWidth, checkBadge.implicitWidth,
                            unsureBadge.implicitWidth)
            height: badge.implicitHeight
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
            AppBadge { id: safeBadge; visible: false; text: card.badgeTexts[0] || "" }
            AppBadge { id: checkBadge; visible: false; text: card.badgeTexts[1] || "" }
            AppBadge { id: unsureBadge; visible: false; text: card.badgeTexts[2] || "" }
            AppBadge {
                id: badge
                objectName: "projectBadge"
                anchors.right: parent.right
                text: card.levelText
                tone: card.levelTone
            }
        }

        // The chevron is the card's open/close button for the keyboard too.
        Item {
            id: expandButton
            objectName: "projectExpand"
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: !card.isFromLastScan
            Accessible.role: Accessible.Button
            Accessible.name: card.expandLabel
            Accessible.description: card.expandValue
            AccessibleExpansion {
                enabled: !card.isFromLastScan
                expanded: card.isExpanded
            }
            Accessible.onPressAction: card.expandToggled(card.rowId)
            Keys.onSpacePressed: card.expandToggled(card.rowId)
            Keys.onReturnPressed: card.expandToggled(card.rowId)
            Keys.onEnterPressed: card.expandToggled(card.rowId)
            FocusRing {
                shown: expandButton.activeFocus
                anchors.margins: -5
                parentRadius: 6
            }
            SymbolIcon {
                objectName: "projectChevron"
                visible: !card.isFromLastScan
                anchors.centerIn: parent
                symbol: "chevron.down"
                size: 11
                color: Theme.colors.textSecondary
                rotation: card.isExpanded ? 180 : 0
                Behavior on rotation {
                    enabled: !card.reduceMotion
                    NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
                }
            }
        }
    }
}
