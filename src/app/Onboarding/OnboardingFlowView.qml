import QtQuick
import Glimbrook

// The first-run flow over the main window: the step on screen, its footer
// with the onboarding buttons, the cleaning overlay of the first clean and
// the window's alerts. It holds the keyboard, the step's main button taking
// the focus whenever it can; it fades out as it exits to the main window.
FocusTrap {
    id: flowView
    required property OnboardingViewModel viewModel
    required property MainWindowViewModel windowModel
    required property LookDeeperFactory lookDeeperModel
    required property CleaningOutcomeViewModel outcomeModel
    objectName: "onboardingFlow"
    active: flowView.viewModel.onboardingTakesClicks
    firstControl: primary
    opacity: flowView.viewModel.exitOpacity
    Behavior on opacity {
        enabled: !flowView.viewModel.reduceMotion
        NumberAnimation { duration: 450; easing.type: Easing.InOutQuad }
    }

    // What the page on screen says, heard with its main button as the focus
    // lands there: the welcome's greeting, the results' headline and lines.
    readonly property string pageSpoken: {
        const step = flowView.step
        if (step === OnboardingViewModel.Step.Welcome)
            return qsTr("Welcome to Glimbrook")
        if (step !== OnboardingViewModel.Step.Results)
            return ""
        const results = flowView.viewModel.results
        const categories = (results.categories || []).map(category => category.spoken)
        return SpokenLines.joined([(results.total || "") + " " + qsTr("ready to clean on your Mac"),
                                   results.comparisonSpoken || "", categories])
    }
    // Each page takes the focus as it opens, so it is heard at once and not
    // on the next Tab: on its main button, or, on a page without one (the
    // first scan), on its first stop; never on the page fading out.
    function focusPage() {
        if (primary.visible && primary.enabled) {
            if (!primary.activeFocus)
                primary.forceActiveFocus(Qt.TabFocusReason)
            return
        }
        const focused = flowView.Window.activeFocusItem
        if (focused && focused.visible && focused.activeFocusOnTab && flowView.holds(focused))
            return
        const first = flowView.nextItemInFocusChain(true)
        if (first && flowView.holds(first) && first.visible)
            first.forceActiveFocus(Qt.TabFocusReason)
    }
    function holds(item) {
        return ItemTree.liesIn(item, flowView)
    }
    readonly property int step: flowView.viewModel.step
    // Once the new page is made.
    onStepChanged: pageArrival.restart()
    Timer {
        id: pageArrival
        interval: 0
        onTriggered: flowView.focusPage()
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surfaceBase
    }
    // Clicks stop here, not in the window below.
    MouseArea { anchors.fill: parent; hoverEnabled: true }

    // The step and its buttons; screen readers skip them while the first
    // clean's overlay or an alert lies over them.
    CoverableRegion {
        id: steps
        objectName: "onboardingSteps"
        anchors.fill: parent
        covered: cleaningOverlay.shown || alerts.visible
        Accessible.role: Accessible.Pane

        Item {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 48
            anchors.rightMargin: 48
            readonly property bool onResults: flowView.viewModel.step === OnboardingViewModel.Step.Results
            // The results take their natural height and sit, with the footer,
            // in the middle of the window; the other steps fill the height.
            y: onResults
                ? 40 + Math.max(0, (flowView.height - 80 - resultsLayer.implicitHeight
                                    - flowView.viewModel.footerTopInset - footer.height) / 2)
                : 40
            height: onResults
                ? resultsLayer.implicitHeight
                : (flowView.viewModel.showsFooter ? footer.y - flowView.viewModel.footerTopInset : flowView.height) - 40

            OnboardingStepLayer {
                anchors.fill: parent
                viewModel: flowView.viewModel
                step: OnboardingViewModel.Step.Welcome
            }
            OnboardingStepLayer {
                anchors.fill: parent
                viewModel: flowView.viewModel
                step: OnboardingViewModel.Step.FirstScan
            }
            OnboardingStepLayer {
                id: resultsLayer
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                viewModel: flowView.viewModel
                step: OnboardingViewModel.Step.Results
            }
            OnboardingStepLayer {
                objectName: "lookDeeperSlot"
                anchors.fill: parent
                viewModel: flowView.viewModel
                step: OnboardingViewModel.Step.LookDeeper
                factory: flowView.lookDeeperModel
            }
        }

        Column {
            id: footer
            objectName: "onboardingFooter"
            visible: flowView.viewModel.showsFooter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 48
            anchors.rightMargin: 48
            y: body.onResults
                ? body.y + body.height + flowView.viewModel.footerTopInset
                : flowView.height - 40 - height
            spacing: 12

            OnboardingPrimaryButton {
                id: primary
                objectName: "onboardingPrimary"
                anchors.horizontalCenter: parent.horizontalCenter
                text: flowView.viewModel.primaryButton.title
                leadingSymbol: flowView.viewModel.primaryButton.leadingSymbol
                trailing: flowView.viewModel.primaryButton.trailing
                loading: flowView.viewModel.primaryButton.loading
                reduceMotion: flowView.viewModel.reduceMotion
                Accessible.description: flowView.pageSpoken
                // The overlay's own done button answers Return while it
                // shows; under an alert Return is not the step's.
                visible: flowView.viewModel.showsFooter
                onActivated: if (!flowView.viewModel.showsCleaningOverlay && !steps.covered) flowView.viewModel.pressPrimary()
            }
            OnboardingSecondaryButton {
                objectName: "onboardingSecondary"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: flowView.viewModel.showsSecondaryButton
                enabled: flowView.viewModel.secondaryEnabled
                reduceMotion: flowView.viewModel.reduceMotion
                text: qsTr("Review everything first")
                onClicked: flowView.viewModel.pressSecondary()
            }
        }
    }

    // The first clean's progress and outcome: the window's own cleaning
    // overlay, whose done button leads home ("Done") or to the access step
    // ("Continue").
    CleaningOutcomeOverlay {
        id: cleaningOverlay
        reduceMotion: flowView.windowModel.reduceMotion
        viewModel: flowView.outcomeModel
        anchors.fill: parent
        z: 50
        // Its "Done" ends onboarding with the button that started the clean:
        // the focus goes where onboarding's own would, to the screen shown.
        fallbackFocus: flowView.fallbackFocus
    }

    AlertPanel {
        id: alerts
        windowModel: flowView.windowModel
        anchors.fill: parent
        z: 60
    }

    // As it fades out towards the main window, the flow takes no clicks.
    InputShield { enabled: !flowView.viewModel.onboardingTakesClicks }
}
