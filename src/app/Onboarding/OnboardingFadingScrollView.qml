import QtQuick
import Glimbrook

// A vertical scroll view without indicators whose content fades out towards
// its bottom edge: a band of `fadeHeight` that stays clear for its top
// `fadeTopClearance`, then fades. It lies on the plain onboarding surface, so
// the band is drawn in that colour over the content.
Item {
    id: view
    required property OnboardingViewModel viewModel
    property real fadeHeight: 140
    property real fadeTopClearance: 24
    default property alias content: flick.flickableData
    property alias contentHeight: flick.contentHeight
    property alias flickable: flick
    // Content opacity at each stop, top to bottom; the band hides the rest.
    readonly property var stops: view.viewModel.bottomFadeStops(fadeHeight, fadeTopClearance)
    function bandColor(i) {
        const base = Theme.colors.surfaceBase
        return Qt.rgba(base.r, base.g, base.b, 1 - stops[i].opacity)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        boundsBehavior: Flickable.StopAtBounds
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.min(view.fadeHeight, view.height)
        gradient: Gradient {
            GradientStop { position: view.stops[0].location; color: view.bandColor(0) }
            GradientStop { position: view.stops[1].location; color: view.bandColor(1) }
            GradientStop { position: view.stops[2].location; color: view.bandColor(2) }
            GradientStop { position: view.stops[3].location; color: view.bandColor(3) }
            GradientStop { position: view.stops[4].location; color: view.bandColor(4) }
            GradientStop { position: view.stops[5].location; color: view.bandColor(5) }
        }
    }
}
