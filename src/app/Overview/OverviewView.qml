pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The Overview page: its sections in the order of its layout, in one
// scrolling column. The clean-safe question opens from the page header.
Flickable {
    id: page
    objectName: "overviewView"
    required property PageHeaderActionsViewModel headerActions
    required property CleaningOutcomeViewModel outcome
    required property OverviewViewModel viewModel
    property bool reduceMotion: false
    readonly property var sections: page.viewModel.sections
    readonly property real columnWidth: width - 48

    contentWidth: width
    contentHeight: column.implicitHeight + 24
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    Component.onCompleted: page.viewModel.refreshReadings()
    FocusInView { view: page }
    // Under a clean's overlay the page is not seen: it skips the store's
    // changes until the overlay goes.
    Binding {
        target: page.viewModel
        property: "covered"
        value: page.outcome.shown
    }

    Connections {
        target: page.headerActions
        function onSafeCleanConfirmationRequested() { cleanSafe.open() }
    }
    OverviewCleanSafeConfirmation {
        viewModel: page.viewModel
        id: cleanSafe
        x: page.width - width - 24
        y: 4
        reduceMotion: page.reduceMotion
    }

    Column {
        id: column
        x: 24
        width: page.columnWidth
        spacing: 24

        OverviewScanHero {
            viewModel: page.viewModel
            visible: page.sections.indexOf("scanHero") >= 0
            width: parent.width
            reduceMotion: page.reduceMotion
        }
        Row {
            objectName: "overviewStorageAnalyzer"
            visible: page.sections.indexOf("storageAnalyzer") >= 0
            readonly property bool sideBySide: width >= 205 + 14 + 310
            width: parent.width
            spacing: 14
            OverviewStorageList {
                viewModel: page.viewModel
                width: parent.sideBySide ? 205 : parent.width
                reduceMotion: page.reduceMotion
            }
            OverviewStorageMap {
                viewModel: page.viewModel
                visible: parent.sideBySide
                width: parent.width - 205 - 14
                reduceMotion: page.reduceMotion
            }
        }
        OverviewStorageMap {
            viewModel: page.viewModel
            visible: page.sections.indexOf("storageAnalyzer") >= 0 && page.width - 48 < 205 + 14 + 310
            width: parent.width
            reduceMotion: page.reduceMotion
        }

        // "Scan results": five cards, one per category.
        Column {
            objectName: "overviewCategories"
            width: parent.width
            spacing: 10
            Text {
                textFormat: Text.PlainText
                text: qsTr("Scan results")
                font.family: Theme.fonts.title.family
                font.pixelSize: 22
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            // One card per category, kept while the figures change (a list
            // model would make every card anew), so the figures can roll.
            Repeater {
                model: page.viewModel.categoryRows.length
                delegate: OverviewCard {
                    id: categoryCard
                    required property int index
                    // Taken afresh on each change of the figures; not a binding,
                    // which would be read again while the page is taken down.
                    property var modelData: page.viewModel.categoryRows[index]
                    Component.onCompleted: modelData = page.viewModel.categoryRows[index]
                    Connections {
                        target: page.viewModel
                        function onChanged() {
                            if (page !== null)
                                categoryCard.modelData = page.viewModel.categoryRows[categoryCard.index]
                        }
                    }
                    width: column.width
                    height: categoryRow.implicitHeight
                    OverviewCategoryRow {
                        viewModel: page.viewModel
                        id: categoryRow
                        width: categoryCard.width
                        height: implicitHeight
                        modelData: categoryCard.modelData
                        reduceMotion: page.reduceMotion
                    }
                }
            }
        }

        OverviewStorageMap {
            viewModel: page.viewModel
            visible: page.sections.indexOf("storageMap") >= 0
            width: parent.width
            reduceMotion: page.reduceMotion
        }
        OverviewStorageHero {
            viewModel: page.viewModel
            visible: page.sections.indexOf("storageHero") >= 0
            width: parent.width
            reduceMotion: page.reduceMotion
        }

        OverviewDrivesView {
            visible: page.sections.indexOf("drives") >= 0
            width: parent.width
            viewModel: page.viewModel.drives
            reduceMotion: page.reduceMotion
        }

        // What no category covers, and free space.
        OverviewCard {
            objectName: "overviewRestOfDisk"
            visible: page.sections.indexOf("restOfDiskCard") >= 0
            width: parent.width
            height: restColumn.implicitHeight
            Column {
                id: restColumn
                width: parent.width
                OverviewEverythingElseRow {
                    viewModel: page.viewModel
                    width: parent.width
                    height: implicitHeight
                    reduceMotion: page.reduceMotion
                }
                InsetCardDivider {
                    visible: page.viewModel.reservedRowShown
                    width: parent.width
                }
                OverviewPlainRow {
                    objectName: "overviewReservedRow"
                    visible: page.viewModel.reservedRowShown
                    width: parent.width
                    tint: Theme.chart.reserved
                    title: qsTr("Reserved by the file system")
                    detail: qsTr("Kept back from your files, neither used nor free")
                    share: page.viewModel.reservedRowShare
                    size: page.viewModel.reservedRowSize
                    emphasized: page.viewModel.reservedRowEmphasized
                    reduceMotion: page.reduceMotion
                }
                InsetCardDivider { width: parent.width }
                OverviewPlainRow {
                    objectName: "overviewFreeRow"
                    width: parent.width
                    tint: Theme.chart.freeSpace
                    title: qsTr("Free")
                    detail: qsTr("Available for new files")
                    share: page.viewModel.freeRowShare
                    size: page.viewModel.freeRowSize
                    emphasized: page.viewModel.freeRowEmphasized
                    reduceMotion: page.reduceMotion
                }
            }
        }

        // Space the system keeps hidden: the snapshot row, and the model sets'
        // row after a divider where the Mac has them.
        Column {
            objectName: "overviewSystemData"
            visible: page.sections.indexOf("systemDataCard") >= 0 && page.viewModel.systemDataShown
            width: parent.width
            spacing: 8
            Text {
                textFormat: Text.PlainText
                leftPadding: 4
                text: qsTr("Hidden in System Data")
                font: Theme.fonts.headline
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            OverviewCard {
                width: parent.width
                height: systemDataRows.implicitHeight
                Column {
                    id: systemDataRows
                    width: parent.width
                    // The row is made only while it shows: where the system
                    // keeps no snapshots, nothing of it is read either.
                    Repeater {
                        model: page.viewModel.snapshotRowShown ? 1 : 0
                        // A holder: a row with required properties of its
                        // own cannot be a repeater's delegate itself.
                        delegate: Item {
                            width: systemDataRows.width
                            height: snapshotRow.implicitHeight
                            OverviewSnapshotRow {
                                id: snapshotRow
                                width: parent.width
                                viewModel: page.viewModel
                            }
                        }
                    }
                    InsetCardDivider {
                        width: parent.width
                        visible: page.viewModel.snapshotRowShown && page.viewModel.modelsRowShown
                    }
                    // The row is made only while it shows.
                    Column {
                        objectName: "overviewModelsRowHost"
                        width: parent.width
                        visible: page.viewModel.modelsRowShown
                        Repeater {
                            model: page.viewModel.modelsRowShown ? 1 : 0
                            // A holder: a row with required properties of its
                            // own cannot be a repeater's delegate itself.
                            delegate: Item {
                                width: systemDataRows.width
                                height: modelsRow.implicitHeight
                                OverviewAppleIntelligenceRow {
                                    id: modelsRow
                                    width: parent.width
                                    viewModel: page.viewModel.modelsRow
                                }
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "overviewFootnotes"
            visible: page.sections.indexOf("footnotes") >= 0
            width: parent.width
            spacing: 4
            Repeater {
                model: page.viewModel.footnotes
                delegate: Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    width: column.width
                    text: modelData
                    wrapMode: Text.WordWrap
                    font: Theme.fonts.metadata
                    color: Theme.colors.textTertiary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
