import QtQuick

// The right column: the selected tab's body on its surface, with the page
// header over its top edge. Screens still to come show their header over an
// empty body, or the placeholder of the scan they wait for.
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
            anchors.fill: parent
            visible: WindowModel.placeholder.title !== undefined
            content: WindowModel.placeholder
        }
    }

    PageHeader {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
