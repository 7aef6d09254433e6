import QtQuick
import Glimbrook

// A button's title after its symbol; while a clean runs the symbol gives way
// to the sweeping activity indicator. A new title rolls in as figures do
// (not under Reduce Motion). Centred in the width it is given, so a button
// that fills its card keeps it in the middle.
Item {
    id: label
    property string title
    property string systemImage
    property bool isCleaning: false
    // The desktop's Reduce Motion: the indicator stands still.
    property bool reduceMotion: WindowControls.reduceMotion
    property font font: Theme.fonts.headline
    property color color: Theme.colors.textPrimary
    // How long the title takes to roll to a new one.
    property int titleDuration: 450

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        SweepingActivity {
            objectName: "cleaningActivity"
            visible: label.isCleaning
            width: 25
            height: 15
            reduceMotion: label.reduceMotion
            anchors.verticalCenter: parent.verticalCenter
        }
        SymbolIcon {
            visible: !label.isCleaning && label.systemImage !== ""
            symbol: label.systemImage
            size: label.font.pixelSize
            color: label.color
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        NumericRollText {
            objectName: "labelTitle"
            text: label.title
            font: label.font
            color: label.color
            reduceMotion: label.reduceMotion
            duration: label.titleDuration
            easingType: Easing.InOutQuad
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
