import QtQuick
import Glimbrook

// The first scan: the loading title, the progress bar and the findings as the
// reveal lets them through, each row sliding in from 8 below. The page has no
// button: the bar takes the focus as it opens, heard inside the page named by
// its title, and Tab goes on to the findings.
Item {
    id: step
    objectName: "firstScanStep"
    required property OnboardingViewModel viewModel
    Accessible.role: Accessible.Grouping
    Accessible.name: step.viewModel.loadingTitleSpoken

    Component.onCompleted: step.viewModel.firstScanAppeared()
    Component.onDestruction: step.viewModel.firstScanDisappeared()

    Column {
        id: column
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(520, parent.width)
        spacing: 16

        OnboardingStepTitle {
            objectName: "loadingTitle"
            text: step.viewModel.loadingTitle
            Accessible.name: step.viewModel.loadingTitleSpoken
        }
        Item {
            width: parent.width
            height: bar.height + 8
            OnboardingProgressBar {
                id: bar
                viewModel: step.viewModel
                objectName: "scanProgressBar"
                activeFocusOnTab: true
                width: parent.width
                progress: step.viewModel.scanProgress
                duration: step.viewModel.progressAnimation === OnboardingViewModel.ProgressAnimation.Finish ? 400 : 550
                easing: step.viewModel.progressAnimation === OnboardingViewModel.ProgressAnimation.Finish ? Easing.InOutQuad : Easing.Linear
            }
        }
        OnboardingFadingScrollView {
            id: findings
            objectName: "findingsView"
            viewModel: step.viewModel
            width: parent.width
            height: column.height - y
            contentHeight: rows.height + 8
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: step.viewModel.findingsSpoken
            FocusRing {
                shown: findings.activeFocus
                parentRadius: 8
            }

            ListView {
                id: rows
                objectName: "findingsList"
                // A screen reader reads the rows in the order they are drawn.
                AccessibleRowOrder { view: rows }
                // Rows that grew while they arrived take their place.
                ListRelayout { view: rows }
                width: parent.width
                height: contentHeight
                interactive: false
                spacing: 8
                model: step.viewModel.findings
                // A row slides by its own offset, never by its place: the
                // place is the list's, and a row that slid from another
                // row's place would cross it.
                add: Transition {
                    enabled: !step.viewModel.reduceMotion
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.OutQuad }
                    NumberAnimation { property: "slide"; from: 8; to: 0; duration: 400; easing.type: Easing.OutQuad }
                }
                delegate: ScanListRow {
                    id: finding
                    required property string rowId
                    required icon
                    required title
                    required formattedSize
                    // How far below its place the row is drawn while it slides in.
                    property real slide: 0
                    objectName: "finding_" + rowId
                    transform: Translate { y: finding.slide }
                    width: ListView.view.width
                    height: implicitHeight
                }
            }
        }
    }
}
