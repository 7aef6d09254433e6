import QtQuick
import Glimbrook

// The notice at the foot of the sidebar while Full Disk Access is missing:
// "Limited scan", clickable as a whole; it opens the look-deeper sheet.
Item {
    id: notice
    required property AccessGatesViewModel viewModel
    objectName: "limitedScanNotice"
    implicitHeight: row.implicitHeight + 24
    opacity: notice.viewModel.limited ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        enabled: !WindowControls.reduceMotion
        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
    }

    Accessible.role: Accessible.Button
    Accessible.name: notice.viewModel.noticeAccessibility
    Accessible.onPressAction: notice.viewModel.openLookDeeper()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.colors.fillSecondary
    }
    Row {
        id: row
        objectName: "limitedScanNoticeLabel"
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        opacity: press.pressed ? notice.viewModel.noticePressedOpacity : 1

        SymbolIcon {
            width: 20
            horizontalAlignment: Text.AlignHCenter
            anchors.verticalCenter: parent.verticalCenter
            symbol: "lock"
            size: 14
            font.weight: Font.DemiBold
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 20 - 10 - 2 * row.spacing
            spacing: 2
            Text {
                textFormat: Text.PlainText
                text: notice.viewModel.noticeTitle
                font.family: Theme.fonts.callout.family
                font.pixelSize: Theme.fonts.callout.pixelSize
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                text: notice.viewModel.noticeSubtitle
                font: Theme.fonts.metadataEmphasis
                color: Theme.colors.textSecondary
            }
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            symbol: "chevron.right"
            size: 10
            font.weight: Font.DemiBold
            color: Theme.colors.textTertiary
            Accessible.ignored: true
        }
    }
    MouseArea {
        id: press
        anchors.fill: parent
        enabled: notice.visible
        onClicked: notice.viewModel.openLookDeeper()
    }
}
