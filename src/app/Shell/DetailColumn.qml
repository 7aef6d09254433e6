import QtQuick
import Glimbrook

// The right column: the selected tab's body on its surface, with the page
// header over its top edge. A tab shows its screen, or the placeholder of the
// scan it waits for.
Item {
    id: detail
    objectName: "detailColumn"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors[WindowModel.surface]
    }
    Rectangle {
        objectName: "overviewBackground"
        anchors.fill: parent
        visible: WindowModel.bodyKind === "overview" || WindowModel.bodyKind === "everythingElse"
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: Theme.gradients.overviewGradient[0] }
            GradientStop { position: 1.0; color: Theme.gradients.overviewGradient[1] }
        }
    }

    Item {
        id: body
        objectName: "tabBody"
        property string kind: WindowModel.bodyKind
        anchors.fill: parent
        anchors.topMargin: WindowModel.headerRoom

        ScanStatusPlaceholder {
            id: placeholder
            anchors.fill: parent
            visible: WindowModel.placeholder.title !== undefined
            content: WindowModel.placeholder
        }
        Loader {
            objectName: "tabScreen"
            anchors.fill: parent
            active: !placeholder.visible
            sourceComponent: screens.screenFor(body.kind)
        }
    }
    TabScreens { id: screens }

    PageHeader {
        visible: WindowModel.bodyKind !== "everythingElse"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
    // The everything-else screen has its own header: back and measure.
    EverythingElseHeaderBar {
        visible: WindowModel.bodyKind === "everythingElse"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
