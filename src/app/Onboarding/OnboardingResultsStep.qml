pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The results: the total a safe clean would move to the Trash, an everyday
// comparison for it, and where the space comes from.
Item {
    id: step
    objectName: "resultsStep"
    required property OnboardingViewModel viewModel
    readonly property var results: step.viewModel.results
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(520, parent.width)
        spacing: 24

        Column {
            width: parent.width
            spacing: 32
            bottomPadding: 16
            Column {
                width: parent.width
                Text {
                    textFormat: Text.PlainText
                    objectName: "resultsTotal"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: step.results.total || ""
                    font.family: Theme.fonts.display.family
                    font.pixelSize: Theme.fonts.display.pixelSize
                    font.weight: Theme.fonts.display.weight
                    color: Theme.colors.textPrimary
                    Accessible.name: step.results.totalSpoken || ""
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("ready to clean on your Mac")
                    font.family: Theme.fonts.sectionTitle.family
                    font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                    font.weight: Font.Medium
                    color: Theme.colors.textSecondary
                }
            }
            OnboardingSizeComparisonLine {
                objectName: "resultsComparison"
                visible: (step.results.comparison || []).length > 0
                width: parent.width
                items: step.results.comparison || []
                spoken: step.results.comparisonSpoken || ""
            }
        }

        Column {
            objectName: "resultsCategories"
            width: Math.min(300, parent.width)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Repeater {
                model: step.results.categories || []
                OnboardingResultsCategoryRow {
                    required property var modelData
                    required property int index
                    width: parent.width
                    reduceMotion: step.viewModel.reduceMotion
                    fadeInDelay: step.viewModel.fadeInDelay(index)
                    symbol: modelData.symbol
                    title: modelData.title
                    formattedSize: modelData.size
                    spoken: modelData.spoken
                }
            }
        }
    }
}
