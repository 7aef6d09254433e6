import QtQuick
import Glimbrook

// "You're all set": the bytes the first clean after the onboarding review
// moved to the Trash, counted up once, in everyday terms, with the reminder
// that the space returns when the Trash is emptied.
// It holds the keyboard, "Continue" taking the focus. A screen reader hears
// it as a dialog named by what it shows on top (the amount, said in full with
// its caption, or the title in its place) that says the lines under it that
// the name does not.
FocusTrap {
    id: view
    objectName: "onboardingCelebration"
    required property OnboardingViewModel viewModel
    readonly property onboardingCelebrationValue content: view.viewModel.celebration
    property real animatedMovedBytes: 0
    firstControl: continueButton
    Accessible.role: Accessible.Dialog
    Accessible.name: view.content.showsAmount ? view.content.spoken : view.content.title
    Accessible.description: SpokenLines.joined([view.content.context, view.content.reminder])

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surfaceBase
    }
    MouseArea { anchors.fill: parent; hoverEnabled: true }

    // The count-up runs the same with or without Reduce Motion.
    NumberAnimation {
        id: countUp
        target: view
        property: "animatedMovedBytes"
        from: 0
        to: view.content.bytes
        duration: 850
        easing.type: Easing.OutQuad
    }
    Component.onCompleted: if (view.content.countsUp) countUp.start()

    Item {
        anchors.fill: parent
        anchors.leftMargin: 48
        anchors.rightMargin: 48
        anchors.topMargin: 40
        anchors.bottomMargin: 40

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -actions.height / 2
            width: Math.min(520, parent.width)
            spacing: 24

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "sparkles"
                size: 44
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
                Accessible.ignored: true
            }
            Column {
                width: parent.width
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    objectName: "celebrationTitle"
                    visible: !view.content.showsAmount
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: view.content.title
                    font: Theme.fonts.displaySmall
                    color: Theme.colors.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "celebrationAmount"
                    visible: view.content.showsAmount
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: view.viewModel.formatBytes(view.animatedMovedBytes)
                    font.family: Theme.fonts.display.family
                    font.pixelSize: Theme.fonts.display.pixelSize
                    font.weight: Theme.fonts.display.weight
                    color: Theme.colors.textPrimary
                    Accessible.name: view.content.spoken
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "celebrationCaption"
                    visible: view.content.showsAmount
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: view.content.caption
                    font: Theme.fonts.sectionTitle
                    color: Theme.colors.textSecondary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "celebrationContext"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: view.content.context
                    font: Theme.fonts.body
                    color: Theme.colors.textSecondary
                }
            }
        }

        Column {
            id: actions
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(520, parent.width)
            spacing: 12
            Text {
                textFormat: Text.PlainText
                objectName: "celebrationReminder"
                visible: view.content.reminder !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: view.content.reminder
                font: Theme.fonts.callout
                color: Theme.colors.textTertiary
            }
            OnboardingPrimaryButton {
                id: continueButton
                objectName: "celebrationContinue"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Continue")
                onActivated: view.viewModel.continueCelebration()
            }
        }
    }
}
