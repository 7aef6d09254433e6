pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// One step of the flow: its view, made when the flow enters the step and kept
// while it fades out, so the outgoing and incoming steps cross-fade over
// 0.45 s (at once under Reduce Motion). The view fills the layer; a layer
// without a height takes the view's.
Item {
    id: stepLayer
    required property OnboardingViewModel viewModel
    // An OnboardingViewModel.Step.
    required property int step
    // The access step's views come from here (that step only).
    property LookDeeperFactory factory: null
    readonly property bool current: stepLayer.viewModel.step === stepLayer.step
    readonly property bool active: current || opacity > 0
    // The step's view while it is made.
    property Item view: null
    implicitHeight: stepLayer.view ? stepLayer.view.implicitHeight : 0
    opacity: current ? 1 : 0
    // The page coming in is shown (to the focus and to screen readers) from
    // the start of its fade; the one going out until the end of its own.
    visible: current || opacity > 0
    Behavior on opacity {
        enabled: !stepLayer.viewModel.reduceMotion
        NumberAnimation { duration: 450; easing.type: Easing.InOutQuad }
    }

    function made(view: Item) {
        stepLayer.view = view
    }
    // Each view is made inside a holder of the layer's size: a view with
    // required properties of its own cannot be a repeater's delegate itself.
    Repeater {
        model: stepLayer.active && stepLayer.step === OnboardingViewModel.Step.Welcome ? 1 : 0
        delegate: OnboardingWelcomeStep {
            id: welcomeView
            width: stepLayer.width
            height: stepLayer.height
            Component.onCompleted: stepLayer.made(welcomeView)
        }
    }
    Repeater {
        model: stepLayer.active && stepLayer.step === OnboardingViewModel.Step.FirstScan ? 1 : 0
        delegate: Item {
            id: firstScanHolder
            width: stepLayer.width
            height: stepLayer.height
            implicitHeight: firstScanView.implicitHeight
            Component.onCompleted: stepLayer.made(firstScanHolder)
            OnboardingFirstScanStep {
                id: firstScanView
                anchors.fill: parent
                viewModel: stepLayer.viewModel
            }
        }
    }
    Repeater {
        model: stepLayer.active && stepLayer.step === OnboardingViewModel.Step.Results ? 1 : 0
        delegate: Item {
            id: resultsHolder
            width: stepLayer.width
            height: stepLayer.height
            implicitHeight: resultsView.implicitHeight
            Component.onCompleted: stepLayer.made(resultsHolder)
            OnboardingResultsStep {
                id: resultsView
                anchors.fill: parent
                viewModel: stepLayer.viewModel
            }
        }
    }
    Repeater {
        model: stepLayer.active && stepLayer.step === OnboardingViewModel.Step.LookDeeper ? 1 : 0
        delegate: Item {
            id: lookDeeperHolder
            width: stepLayer.width
            height: stepLayer.height
            Component.onCompleted: stepLayer.made(lookDeeperHolder)
            // The access step's own view mounts here.
            OnboardingLookDeeperSlot {
                anchors.fill: parent
                viewModel: stepLayer.viewModel
                factory: stepLayer.factory
            }
        }
    }
}
