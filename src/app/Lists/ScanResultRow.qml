pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The result row of the scan tabs: checkbox (or the last-scan clock), name,
// explanation, badges, size and safety badge, on a card. A click toggles the
// selection; a right-click (or Ctrl-click) opens the row's menu.
Item {
    id: row
    property string rowId
    property string title
    property string explanation
    property string formattedSize
    property string levelText
    property string levelTone
    property var badges: []
    property bool isSelected: false
    property bool isFromLastScan: false
    property bool isMetadataPending: false
    // One line of explanation, cut with an ellipsis, and room kept for one.
    property bool usesCompactExplanation: false
    property bool canToggle: true
    property bool hasMenu: false
    property bool canExclude: false
    property bool canReveal: false
    property string checkboxSlot: "checkbox"
    property real rowOpacity: 1.0
    property string lastScanHelp: ""
    property bool reduceMotion: false
    property bool menuActive: false
    // A symbol drawn before the title; empty: none.
    property string leadingSymbol: ""
    // A brand icon drawn before the title ({kind, value, greyscale}); it wins
    // over the symbol. Empty: none.
    property var leadingIcon: ({})
    readonly property bool hasLeadingIcon: (leadingIcon.kind ?? "") !== "" || leadingSymbol !== ""
    readonly property real leadingIconSize: 24

    signal toggleRequested(string id)
    signal menuRequested(string id, real x, real y)
    signal resetRequested(string id)
    signal excludeRequested(string id)
    signal showInFinderRequested(string id)
    signal copyPathRequested(string id)

    // Markdown's inline emphasis (**strong**, *emphasis*) as styled text,
    // everything else as it reads.
    function styledEmphasis(markdown) {
        return escapedMarkup(markdown).replace(/\*\*(.+?)\*\*/g, "<b>$1</b>").replace(/\*(.+?)\*/g, "<i>$1</i>")
    }
    // The text with its markup characters written as entities: a name in it
    // is drawn as it is, never as markup.
    function escapedMarkup(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // The non-empty parts, joined by commas.
    function joinedParts(parts) {
        let joined = ""
        for (const part of parts) {
            if (part !== "")
                joined += (joined === "" ? "" : ", ") + part
        }
        return joined
    }

    implicitHeight: content.implicitHeight + 24

    // One element for keyboards and screen readers: the row's check box,
    // named by its title, with its size and safety level. Space toggles it;
    // the menu key (or Shift+F10) opens its menu.
    activeFocusOnTab: canToggle || hasMenu
    Accessible.role: checkboxSlot === "checkbox" ? Accessible.CheckBox : Accessible.ListItem
    Accessible.name: title
    Accessible.description: joinedParts([formattedSize, levelText, explanation])
    Accessible.checkable: checkboxSlot === "checkbox"
    Accessible.checked: isSelected
    Accessible.focusable: activeFocusOnTab
    Accessible.onToggleAction: if (canToggle) toggleRequested(rowId)
    Accessible.onPressAction: if (canToggle) toggleRequested(rowId)
    Keys.onSpacePressed: if (canToggle) toggleRequested(rowId)
    NamedAccessibleAction {
        name: qsTr("Exclude from scans")
        enabled: row.canExclude
        onTriggered: row.excludeRequested(row.rowId)
    }
    NamedAccessibleAction {
        name: qsTr("Show in Finder")
        enabled: row.canReveal
        onTriggered: row.showInFinderRequested(row.rowId)
    }
    NamedAccessibleAction {
        name: qsTr("Copy Path")
        enabled: row.canReveal
        onTriggered: row.copyPathRequested(row.rowId)
    }
    Keys.onPressed: (event) => {
        if (MenuKey.opensMenu(event.key, event.modifiers) && hasMenu) {
            menuRequested(rowId, 24, height / 2)
            event.accepted = true
        }
    }

    // The row's dimming is drawn here, not on the row: the list's arrival
    // fade animates the row's own opacity, and would otherwise end at full
    // opacity over a dimmed row.
    Item {
        anchors.fill: parent
        opacity: row.rowOpacity

        Rectangle {
            id: card
            anchors.fill: parent
            radius: 14
            color: row.menuActive ? Theme.colors.fillSecondaryPressed : Theme.colors.fillSecondary
            border.width: row.menuActive ? 1 : 0
            border.color: Theme.colors.borderSubtle
            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
            // Inside the card: the lists clip what lies outside their rows.
            FocusRing {
                shown: row.activeFocus
                anchors.margins: 1
                parentRadius: card.radius - 4
            }
        }

        MouseArea {
            id: hit
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            hoverEnabled: row.isFromLastScan
            ToolTip.visible: row.isFromLastScan && containsMouse
            ToolTip.text: row.lastScanHelp
            ToolTip.delay: 500
            onClicked: (mouse) => {
                const wantsMenu = mouse.button === Qt.RightButton
                    || (mouse.modifiers & Qt.ControlModifier)
                if (wantsMenu) {
                    if (row.hasMenu)
                        row.menuRequested(row.rowId, mouse.x, mouse.y)
                } else if (row.canToggle) {
                    row.toggleRequested(row.rowId)
                }
            }
        }

        Row {
            id: content
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            Item {
                width: row.checkboxSlot === "" ? 0 : 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    visible: row.checkboxSlot === "checkbox"
                    anchors.fill: parent
                    radius: 4
                    color: row.isSelected ? Theme.colors.actionPrimary : Theme.colors.surfaceRaised
                    border.width: row.isSelected ? 0 : 1
                    border.color: Theme.colors.borderStrong
                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: row.isSelected
                        symbol: "checkmark"
                        size: 13
                        color: Theme.colors.onActionPrimary
                    }
                }
                SymbolIcon {
                    visible: row.checkboxSlot === "lastScanMarker"
                    anchors.centerIn: parent
                    symbol: "clock.arrow.circlepath"
                    size: 13
                    color: Theme.colors.textTertiary
                    Accessible.name: row.lastScanHelp
                }
            }

            Repeater {
                model: row.hasLeadingIcon ? 1 : 0
                delegate: AdaptiveBrandIconImage {
                    anchors.verticalCenter: content.verticalCenter
                    objectName: "leadingIcon"
                    kind: row.leadingIcon.kind ?? "symbol"
                    identifier: row.leadingIcon.value ?? row.leadingSymbol
                    greyscale: row.leadingIcon.greyscale ?? false
                    squareSize: row.leadingIconSize
                }
            }

            Column {
                id: textColumn
                width: content.width - (row.checkboxSlot === "" ? 0 : 28)
                       - (row.hasLeadingIcon ? row.leadingIconSize + 12 : 0) - 104
                spacing: 4
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    textFormat: Text.PlainText
                    objectName: "rowTitle"
                    width: parent.width
                    text: row.title
                    font: Theme.fonts.headline
                    color: Theme.colors.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "rowExplanation"
                    width: parent.width
                    // Styled text after escaping, its emphasis kept: it is cut
                    // with an ellipsis, and a link or an image written in the
                    // explanation stays text, never fetched or followed.
                    text: row.styledEmphasis(row.explanation)
                    textFormat: Text.StyledText
                    font: Theme.fonts.metadata
                    color: Theme.colors.textSecondary
                    wrapMode: Text.WordWrap
                    maximumLineCount: row.usesCompactExplanation ? 1 : 2
                    elide: Text.ElideRight
                    lineHeight: 1.1
                    height: Math.max(implicitHeight, row.usesCompactExplanation
                                     ? Math.ceil(oneLine.ascent + oneLine.descent + oneLine.leading) : 32)
                    // One line of the explanation's font, rounded up to a whole point.
                    FontMetrics {
                        id: oneLine
                        font: Theme.fonts.metadata
                    }
                }
                Row {
                    visible: row.badges.length > 0
                    spacing: 6
                    // The "Manual category" badge, when it resets the row, is a
                    // button of its own: in the Tab order, pressed by a click,
                    // Space or a screen reader alike. It always comes first.
                    Repeater {
                        model: row.badges.filter(badge => badge.resetsToAutomatic)
                        delegate: AbstractButton {
                            id: reset
                            required property var modelData
                            objectName: "resetToAutomatic"
                            text: modelData.text
                            activeFocusOnTab: true
                            hoverEnabled: true
                            padding: 0
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            Accessible.description: "Reset to automatic"
                            ToolTip.visible: hovered
                            ToolTip.text: "Reset to automatic"
                            ToolTip.delay: 500
                            // The badge goes with the reset: the row it
                            // stood on keeps the focus.
                            onClicked: {
                                if (reset.activeFocus)
                                    row.forceActiveFocus(reset.focusReason)
                                row.resetRequested(row.rowId)
                            }
                            background: Item {}
                            contentItem: AppBadge {
                                text: reset.modelData.text
                                tone: reset.modelData.tone
                                Accessible.ignored: true
                            }
                            FocusRing { shown: reset.activeFocus; parentRadius: 6 }
                        }
                    }
                    Repeater {
                        model: row.badges.filter(badge => !badge.resetsToAutomatic)
                        delegate: AppBadge {
                            required property var modelData
                            text: modelData.text
                            tone: modelData.tone
                        }
                    }
                }
            }

            Item {
                width: 92
                height: trailing.implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                Column {
                    id: trailing
                    anchors.right: parent.right
                    spacing: 8
                    opacity: row.isMetadataPending ? 0 : 1
                    Behavior on opacity { enabled: !row.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "rowSize"
                        anchors.right: parent.right
                        text: row.formattedSize
                        font: Theme.numbersFont("metadataEmphasis")
                        color: Theme.colors.textPrimary
                    }
                    AppBadge {
                        anchors.right: parent.right
                        text: row.levelText
                        tone: row.levelTone
                    }
                }
                Column {
                    anchors.right: parent.right
                    spacing: 8
                    opacity: row.isMetadataPending ? 1 : 0
                    Behavior on opacity { enabled: !row.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    SkeletonBar { anchors.right: parent.right; width: 56; height: 15; reduceMotion: row.reduceMotion }
                    SkeletonBar { anchors.right: parent.right; width: 92; height: 18; radius: 6; reduceMotion: row.reduceMotion }
                }
            }
        }
    }
}
