pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// What fills the disk outside the cleanable categories: a live status, the
// four bucket figures, the nested map and a footnote on how sizes count.
Flickable {
    id: page
    required property EverythingElseViewModel viewModel
    objectName: "everythingElseView"
    property bool reduceMotion: false
    contentWidth: width
    contentHeight: column.implicitHeight + 24
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    Component.onCompleted: page.viewModel.setReduceMotion(reduceMotion)
    FocusInView { view: page }

    Column {
        id: column
        x: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: parent.width
            height: title.implicitHeight
            Text {
                id: title
                textFormat: Text.PlainText
                text: qsTr("Everything else")
                font: Theme.fonts.pageTitle
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "everythingElseStatusLine"
                anchors.right: parent.right
                anchors.baseline: title.baseline
                visible: text !== ""
                text: page.viewModel.statusLine
                font: Theme.numbersFont("callout")
                color: Theme.colors.textSecondary
            }
        }

        Row {
            id: buckets
            width: parent.width
            spacing: 12
            readonly property real tallestCard: {
                let tallest = 0
                for (let i = 0; i < children.length; ++i)
                    tallest = Math.max(tallest, children[i].implicitHeight)
                return tallest
            }
            Repeater {
                model: page.viewModel.buckets
                delegate: OverviewCard {
                    id: bucketCard
                    required property var modelData
                    objectName: "bucket_" + modelData.id
                    width: (buckets.width - 3 * 12) / 4
                    // The cards of the row stand as tall as the tallest.
                    implicitHeight: bucketColumn.implicitHeight + 24
                    height: Math.max(implicitHeight, buckets.tallestCard)
                    opacity: modelData.dimmed ? 0.5 : 1
                    Behavior on opacity { enabled: !page.reduceMotion; NumberAnimation { duration: 150 } }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.name + ", " + modelData.figure
                    Accessible.description: modelData.explanation
                    ToolTip.visible: cardHover.hovered
                    ToolTip.text: modelData.explanation
                    ToolTip.delay: 600
                    HoverHandler {
                        id: cardHover
                        onHoveredChanged: {
                            if (hovered)
                                page.viewModel.highlightedBucket = bucketCard.modelData.id
                            else if (page.viewModel.highlightedBucket === bucketCard.modelData.id)
                                page.viewModel.highlightedBucket = ""
                        }
                    }
                    Column {
                        id: bucketColumn
                        x: 12
                        y: 12
                        width: bucketCard.width - 24
                        spacing: 4
                        Row {
                            width: parent.width
                            spacing: 4
                            // Beside the name's first line.
                            Rectangle {
                                id: swatch
                                width: 10; height: 10; radius: 4
                                y: (bucketName.implicitHeight / Math.max(1, bucketName.lineCount) - height) / 2
                                color: Theme.chart[bucketCard.modelData.color]
                            }
                            // A name longer than the card is wide ("Managed
                            // by the system" at the window's width) goes on
                            // to a second line inside the card.
                            Text {
                                id: bucketName
                                textFormat: Text.PlainText
                                objectName: "bucketName_" + bucketCard.modelData.id
                                width: parent.width - swatch.width - parent.spacing
                                text: bucketCard.modelData.name
                                font: Theme.fonts.callout
                                color: Theme.colors.textSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "bucketFigure_" + bucketCard.modelData.id
                            text: bucketCard.modelData.figure
                            font: Theme.numbersFont("pageTitle")
                            color: bucketCard.modelData.hasFigure ? Theme.colors.textPrimary : Theme.colors.textTertiary
                        }
                    }
                }
            }
        }

        EverythingElseNestedMap {
            viewModel: page.viewModel
            width: parent.width
            reduceMotion: page.reduceMotion
        }

        Row {
            objectName: "everythingElseFootnote"
            visible: page.viewModel.hasBreakdown
            width: parent.width
            spacing: 4
            Text {
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, parent.width - 20)
                wrapMode: Text.WordWrap
                text: page.viewModel.footnote
                font: Theme.fonts.metadata
                color: Theme.colors.textTertiary
            }
            SymbolIcon {
                symbol: "info.circle"
                size: 12
                color: Theme.colors.textTertiary
                Accessible.role: Accessible.StaticText
                Accessible.name: page.viewModel.footnoteInfo
                ToolTip.visible: infoHover.hovered
                ToolTip.text: page.viewModel.footnoteInfo
                HoverHandler { id: infoHover }
            }
        }
    }
}
