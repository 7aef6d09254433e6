pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The segments of the tab: installed apps, leftovers, command-line tools,
// each with its symbol, label and count, the chosen one on a sliding thumb.
Rectangle {
    id: tabs
    property var sections: []
    property string current: ""
    property bool reduceMotion: false
    signal chosen(string raw)
    readonly property var blank: ({ raw: "", accessibleName: "", symbol: "", label: "", count: "" })

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Theme.colors.surfaceCard
    border.width: 1
    border.color: Theme.colors.borderSubtle

    // The thumb under the chosen tab; it slides unless Reduce Motion is on.
    Rectangle {
        id: thumb
        readonly property Item target: {
            for (let i = 0; i < repeater.count; ++i) {
                const item = repeater.itemAt(i)
                if (item && item.raw === tabs.current)
                    return item
            }
            return null
        }
        visible: target !== null
        x: target ? row.x + target.x : 0
        y: row.y
        width: target ? target.width : 0
        height: target ? target.height : 0
        radius: height / 2
        color: Theme.colors.fillSecondaryPressed
        border.width: 1
        border.color: Theme.colors.borderStrong
        Behavior on x { enabled: !tabs.reduceMotion; SpringMotion { response: 0.34; dampingFraction: 0.86 } }
        Behavior on width { enabled: !tabs.reduceMotion; SpringMotion { response: 0.34; dampingFraction: 0.86 } }
    }

    Row {
        id: row
        x: 4
        y: 4
        spacing: 2
        Repeater {
            id: repeater
            // By position, so a tab stays the same item while its count
            // changes and the count can roll.
            model: tabs.sections.length
            delegate: AbstractButton {
                id: tab
                required property int index
                // The list changes before the count follows it: a tab past
                // its end reads as blank until the repeater drops it.
                readonly property var modelData: index < tabs.sections.length ? tabs.sections[index] : tabs.blank
                readonly property string raw: modelData.raw
                readonly property bool isOn: raw === tabs.current
                objectName: "sectionTab_" + raw
                activeFocusOnTab: true
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.accessibleName
                Accessible.selected: isOn
                onClicked: tabs.chosen(raw)
                background: Item {}
                contentItem: Row {
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: tab.modelData.symbol
                        size: 13
                        color: tab.isOn ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        Accessible.ignored: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.modelData.label
                        font: Qt.font({ family: Theme.fonts.body.family, pixelSize: Theme.fonts.body.pixelSize, weight: Font.Medium })
                        color: tab.isOn ? Theme.colors.textPrimary : Theme.colors.textSecondary
                    }
                    NumericRollText {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: tab.modelData.count !== ""
                        reduceMotion: tabs.reduceMotion
                        text: tab.modelData.count
                        font: Theme.numbersFont("metadata")
                        color: tab.isOn ? Theme.colors.textSecondary : Theme.colors.textTertiary
                    }
                }
                FocusRing { shown: tab.activeFocus; parentRadius: tab.height / 2 }
            }
        }
    }
}
