import QtQuick
import Glimbrook

// A page header button's label: the cleaning label, whose symbol gives way to
// the sweeping indicator while a clean runs, and while a scan runs the
// scanning ring in the symbol's place.
Item {
    id: label
    property string title
    property string systemImage
    property bool isBusy: false
    property bool isCleaning: false
    property bool reduceMotion: WindowControls.reduceMotion
    property font font: Theme.fonts.headline
    property color color: Theme.colors.textPrimary

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        ScanningRing {
            objectName: "scanningActivity"
            visible: label.isBusy && !label.isCleaning
            width: 15
            height: 15
            compact: true
            symbol: "magnifyingglass"
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        CleaningButtonLabel {
            title: label.title
            systemImage: label.isBusy ? "" : label.systemImage
            isCleaning: label.isBusy && label.isCleaning
            reduceMotion: label.reduceMotion
            titleDuration: 400
            font: label.font
            color: label.color
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
