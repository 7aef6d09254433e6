import QtQuick
import QtQuick.Controls
import Glimbrook

// The select-all box that picks safe rows first, with the link that adds the
// Check First rows when the model offers one.
Row {
    id: control
    property selectAllValue model
    property bool reduceMotion: false
    signal toggleRequested()
    signal linkRequested()
    // The link comes in beside the focused box, where no reader would meet
    // it before Tab reaches it: it is told as it comes.
    readonly property bool offersLink: (control.model.linkTitle || "") !== ""
    onOffersLinkChanged: if (control.offersLink) HeardResults.tell(control.model.linkTitle)

    spacing: 8
    height: Math.max(24, implicitHeight)

    TriStateCheckbox {
        objectName: "selectAllBox"
        text: control.model.title || ""
        Accessible.name: text !== "" ? text : qsTr("Select all")
        triState: control.model.state || "none"
        enabled: control.model.enabled === true
        anchors.verticalCenter: parent.verticalCenter
        onToggledByUser: control.toggleRequested()
    }
    VorloButton {
        objectName: "checkFirstLink"
        visible: opacity > 0
        opacity: control.offersLink ? 1 : 0
        Behavior on opacity { enabled: !control.reduceMotion; NumberAnimation { duration: 200 } }
        text: control.model.linkTitle || ""
        role: "quiet"
        size: "small"
        reduceMotion: control.reduceMotion
        anchors.verticalCenter: parent.verticalCenter
        ToolTip.visible: hovered
        ToolTip.text: "Check First items may hold something you'd miss. Look them over before cleaning."
        onClicked: control.linkRequested()
    }
}
