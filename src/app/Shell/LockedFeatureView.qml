import QtQuick
import Glimbrook

// Stands in for a tab that cannot work without Full Disk Access: what is
// locked, why, and "Look deeper", which opens the look-deeper sheet.
Item {
    id: locked
    required property AccessGatesViewModel viewModel
    objectName: "lockedFeatureView"
    readonly property var feature: locked.viewModel.lockedFeature

    Column {
        anchors.centerIn: parent
        width: Math.min(440, locked.width - 48)
        spacing: 16

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: locked.feature.symbol || ""
            size: 36
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
        Column {
            width: parent.width
            spacing: 8
            Text {
                textFormat: Text.PlainText
                objectName: "lockedFeatureTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: locked.feature.title || ""
                font: Theme.fonts.sectionTitle
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "lockedFeatureMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: locked.feature.message || ""
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
            }
        }
        VorloButton {
            objectName: "lockedFeatureButton"
            anchors.horizontalCenter: parent.horizontalCenter
            role: "primary"
            size: "regular"
            widthMode: "fit"
            symbol: locked.viewModel.lockedButtonSymbol
            text: locked.viewModel.lockedButton
            onClicked: locked.viewModel.openLookDeeper()
        }
    }
}
