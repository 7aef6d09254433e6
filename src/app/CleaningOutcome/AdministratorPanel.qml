import QtQuick
import QtQuick.Controls
import Glimbrook

// The card for items only secure removal can move: what waits, why, the
// helper's state and the one thing to do next. `panel` comes from the
// overlay's view; the buttons go to the overlay.
Rectangle {
    id: panel
    required property CleaningOutcomeViewModel viewModel
    objectName: "administratorPanel"
    property var panel: ({})

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48
    radius: 18
    color: Theme.colors.surfaceCard
    border.width: 0.5
    border.color: Theme.colors.borderSubtle

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        Column {
            width: parent.width
            spacing: 8
            SymbolIcon {
                objectName: "administratorSymbol"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "lock.shield"
                size: 30
                color: Theme.colors.textSecondary
                Accessible.ignored: true
            }
            Text {
                textFormat: Text.PlainText
                objectName: "administratorTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: panel.panel.title || ""
                font: Theme.fonts.sectionTitle
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "administratorNames"
                visible: text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: panel.panel.namesLine || ""
                font.family: Theme.fonts.sectionTitle.family
                font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                color: Theme.colors.textTertiary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }
            Text {
                textFormat: Text.PlainText
                objectName: "administratorExplanation"
                width: parent.width
                topPadding: 2
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: panel.panel.explanation || ""
                font.family: Theme.fonts.sectionTitle.family
                font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                color: Theme.colors.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }
        }
        Row {
            visible: panel.panel.secureRemovalOn === true
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            SymbolIcon {
                objectName: "administratorSeal"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.seal.fill"
                size: Theme.fonts.rowTitle.pixelSize
                color: Theme.colors.statusSafeText
                Accessible.ignored: true
            }
            Text {
                textFormat: Text.PlainText
                objectName: "administratorSecureRemovalOn"
                text: panel.panel.statusText || ""
                font: Theme.fonts.rowTitle
                color: Theme.colors.statusSafeText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "administratorStatus"
            visible: panel.panel.secureRemovalOn !== true && text !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: panel.panel.statusText || ""
            font: Theme.fonts.body
            color: Theme.colors.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
        }
        Column {
            width: parent.width
            spacing: 12
            VorloButton {
                objectName: "administratorPrimary"
                width: parent.width
                role: "primary"
                size: "large"
                widthMode: "fill"
                text: panel.panel.isWorking ? "" : (panel.panel.primaryTitle || "")
                // While the retry runs the spinner stands for the title; a
                // screen reader still hears what the button does.
                Accessible.name: panel.panel.primaryTitle || ""
                enabled: panel.panel.isWorking !== true
                onClicked: panel.viewModel.administratorAction()
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: panel.panel.isWorking === true
                    running: visible
                    width: 22
                    height: 22
                }
            }
            VorloButton {
                objectName: "administratorReveal"
                visible: panel.panel.showsRevealInFinder === true
                width: parent.width
                role: "secondary"
                size: "large"
                widthMode: "fill"
                text: qsTr("Remove in Finder instead")
                onClicked: panel.viewModel.revealAdministratorItem()
            }
            // When nothing on the desktop showed the app: where it is.
            Text {
                textFormat: Text.PlainText
                objectName: "administratorRevealNote"
                visible: text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: panel.panel.revealNote || ""
                font: Theme.fonts.callout
                color: Theme.colors.statusCheckText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
            }
            Text {
                textFormat: Text.PlainText
                objectName: "administratorTrustLine"
                width: parent.width
                topPadding: 2
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: panel.panel.trustLine || ""
                font: Theme.fonts.body
                color: Theme.colors.textTertiary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
