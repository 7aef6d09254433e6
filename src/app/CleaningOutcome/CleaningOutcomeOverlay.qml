import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Glimbrook

// The full-window layer that shows one clean from its live progress to its
// outcome: the growing figure with the progress bar and the item being
// cleaned, then a drawn checkmark over the final figure (or a header that
// explains what could not be removed), the failures, the Trash notes and the
// footer buttons. Everything comes from its view model; this file only lays out
// and animates, each change with the animation the overlay's state gave it.
CelebrationBlur {
    id: host
    required property CleaningOutcomeViewModel viewModel
    objectName: "outcomeOverlay"
    shown: host.viewModel.shown
    onFaded: host.viewModel.faded()

    readonly property cleaningOutcomeOverlayValue v: host.viewModel.view
    readonly property bool hasView: host.v.headerKind !== ""
    // It takes input only while it shows an outcome: not before its first
    // view, nor while it fades out after "Done". Its items stay enabled
    // meanwhile (a screen reader would hear each of them change), and the
    // focus leaves its controls as it stops, as from disabled ones.
    readonly property bool interactive: host.shown && host.hasView
    onInteractiveChanged: {
        const focused = host.Window.activeFocusItem
        if (!host.interactive && focused && focused !== layer && ItemTree.liesIn(focused, layer))
            focused.focus = false
    }
    readonly property color celebrationAccent: Theme.colors.textPrimary
    // Where the focus goes after "Done" when the control the clean was
    // started from is gone: this item, or its first control.
    property Item fallbackFocus: null

    OutcomeTween { id: bytes }
    OutcomeTween { id: fraction }
    OutcomeTween { id: progressPresence; value: 1 }
    OutcomeTween { id: checkPresence }
    OutcomeTween { id: checkScale; value: 0.85 }
    OutcomeTween { id: stroke }
    OutcomeTween { id: linesPresence }
    OutcomeTween { id: figureHeader; value: 1 }
    OutcomeTween { id: outcomeHeader }
    OutcomeTween { id: panelHeader }
    OutcomeTween { id: footerPresence }
    OutcomeTween { id: subtitlePresence; value: 1 }
    // The support nudge fades in with the outcome's reveal; once its link is
    // opened the thank-you fades in where the link was.
    OutcomeTween { id: nudgePresence }
    OutcomeTween { id: supportLinkOpened }

    // Moves every animated value to the state's new one, each with the
    // animation that change was given.
    function apply() {
        const view = host.viewModel.view
        if (view.headerKind === "") {
            return
        }
        const a = host.viewModel.animations
        bytes.go(view.displayedBytes, a.figure)
        fraction.go(Math.max(0, Math.min(1, view.displayedFraction)), a.figure)
        progressPresence.go(view.progressGroupVisible ? 1 : 0, a.progressGroup)
        checkPresence.go(view.checkmarkVisible ? 1 : 0, a.checkmark)
        checkScale.go(view.checkmarkScale, a.checkmark)
        stroke.go(view.checkmarkProgress, a.stroke)
        linesPresence.go(view.completionLinesVisible ? 1 : 0, a.lines)
        figureHeader.go(view.headerKind === "figure" ? 1 : 0, a.header)
        outcomeHeader.go(view.outcomeTitle !== "" ? 1 : 0, a.header)
        panelHeader.go(view.panelPlace === "header" ? 1 : 0, a.header)
        footerPresence.go(view.footerVisible ? 1 : 0, a.footer)
        nudgePresence.go(view.showsSupportCard || view.showsSupportFooterLink ? 1 : 0, a.header)
        supportLinkOpened.go(view.supportLinkOpened ? 1 : 0, a.supportLink)
    }
    Connections {
        target: host.viewModel
        function onChanged() { host.apply() }
    }
    Component.onCompleted: apply()

    // While it shows, the overlay holds the keyboard, its footer's default
    // button taking the focus as soon as the outcome enables it; after "Done"
    // the focus goes back to where the clean was started from. A screen
    // reader hears it as a dialog named by its headline that says the
    // outcome's lines as the focus enters it.
    FocusTrap {
        id: layer
        objectName: "outcomeDialog"
        anchors.fill: parent
        Accessible.role: Accessible.Dialog
        Accessible.name: host.v.spokenTitle || ""
        Accessible.description: host.v.spokenLines || ""
        active: host.shown
        firstControl: host.v.hasFooterAction ? actionButton : doneButton
        fallbackFocus: host.fallbackFocus
        focus: host.shown

        Keys.onReturnPressed: if (host.interactive) host.defaultAction()
        Keys.onEnterPressed: if (host.interactive) host.defaultAction()
        Keys.onEscapePressed: if (host.interactive && host.v.hasFooterAction) host.viewModel.done()

        Rectangle {
            anchors.fill: parent
            color: Theme.colors.scrim
        }
        // The content column, on the opaque sheet background.
        Rectangle {
            id: sheet
            anchors.fill: parent
            color: Theme.colors.surfaceBase
            // Takes the clicks and the hover of the page it covers, so no
            // control there keeps its tool tip over the outcome.
            MouseArea { anchors.fill: parent; hoverEnabled: true }

            ColumnLayout {
                id: content
                anchors.fill: parent
                anchors.leftMargin: 52
                anchors.rightMargin: 52
                anchors.topMargin: 44
                anchors.bottomMargin: 44
                spacing: 24

                Item {
                    visible: !host.v.headerAnchoredToTop
                    Layout.fillHeight: true
                }

                // ---- The header ----
                Item {
                    id: header
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    implicitHeight: Math.max(figure.opacity > 0 ? figure.implicitHeight : 0,
                                             outcome.opacity > 0 ? outcome.implicitHeight : 0,
                                             panelAsHeader.opacity > 0 ? panelAsHeader.implicitHeight : 0)

                    // The figure: checkmark, bytes, subtitle, completion lines
                    // under the progress group.
                    Column {
                        id: figure
                        objectName: "figureHeader"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(560, parent.width)
                        spacing: 24
                        opacity: figureHeader.value
                        visible: opacity > 0

                        CompletionCheckmarkBadge {
                            objectName: "checkmarkBadge"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 88
                            height: 88
                            progress: stroke.value
                            color: host.celebrationAccent
                            scale: checkScale.value
                            opacity: checkPresence.value
                            Accessible.ignored: true
                        }
                        Column {
                            width: parent.width
                            spacing: 12
                            Text {
                                textFormat: Text.PlainText
                                objectName: "outcomeFigure"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: host.viewModel.formatBytes(bytes.value)
                                font: Theme.numbersFont("display")
                                color: Theme.colors.textPrimary
                                Accessible.role: Accessible.Heading
                                Accessible.name: host.viewModel.formatBytes(host.v.displayedBytes || 0)
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "outcomeSubtitle"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: host.v.subtitleText || ""
                                font: Theme.fonts.sectionTitle
                                color: Theme.colors.textSecondary
                            }
                            Item {
                                width: parent.width
                                height: lines.implicitHeight

                                Column {
                                    id: lines
                                    objectName: "completionLines"
                                    width: parent.width
                                    spacing: 12
                                    opacity: linesPresence.value
                                    Text {
                                        textFormat: Text.PlainText
                                        objectName: "itemsCleanedLine"
                                        visible: text !== ""
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        text: host.v.itemsCleanedLine || ""
                                        font.family: Theme.fonts.body.family
                                        font.pixelSize: Theme.fonts.body.pixelSize
                                        font.weight: Font.Medium
                                        color: Theme.colors.textSecondary
                                    }
                                    Row {
                                        objectName: "sizeComparison"
                                        visible: (host.v.comparisonLabel || "") !== ""
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        spacing: 6
                                        SymbolIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            symbol: host.v.comparisonSymbol || "sparkle"
                                            size: Theme.fonts.body.pixelSize
                                            color: Theme.colors.textSecondary
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: host.v.comparisonLabel || ""
                                            font: Theme.fonts.body
                                            color: Theme.colors.textSecondary
                                        }
                                    }
                                    CompletionTimeTagline {
                                        visible: host.v.showsTimeTagline === true
                                        width: parent.width
                                        topPadding: 8
                                        timeText: host.v.timeText || ""
                                        fast: host.v.isFastClean === true
                                        flashToken: host.v.boltFlashToken || 0
                                        reduceMotion: host.reduceMotion
                                    }
                                }
                                // The progress group draws downward and takes
                                // no height of its own.
                                Column {
                                    id: progressGroup
                                    objectName: "progressGroup"
                                    width: parent.width
                                    height: 0
                                    spacing: 8
                                    opacity: progressPresence.value
                                    visible: opacity > 0
                                    Accessible.role: Accessible.ProgressBar
                                    Accessible.name: host.v.progressLabel || ""

                                    SweepingActivity {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: 76
                                        height: 36
                                        reduceMotion: host.reduceMotion
                                    }
                                    Rectangle {
                                        id: track
                                        width: parent.width
                                        height: 4
                                        radius: 2
                                        color: Theme.colors.fillSecondaryPressed
                                        Rectangle {
                                            objectName: "progressFill"
                                            height: parent.height
                                            radius: 2
                                            width: track.width * fraction.value
                                            gradient: Gradient {
                                                orientation: Gradient.Horizontal
                                                GradientStop { position: 0.0; color: Theme.gradients.activityGradient[0] }
                                                GradientStop { position: 1.0; color: Theme.gradients.activityGradient[Theme.gradients.activityGradient.length - 1] }
                                            }
                                        }
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        objectName: "currentItem"
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        text: host.v.currentItemText || ""
                                        font.family: Theme.fonts.body.family
                                        font.pixelSize: Theme.fonts.body.pixelSize
                                        font.weight: Font.Medium
                                        color: Theme.colors.textSecondary
                                        elide: Text.ElideMiddle
                                        maximumLineCount: 1
                                    }
                                }
                            }
                        }
                    }

                    // An outcome header: badge, title, subtitle and a note.
                    Column {
                        id: outcome
                        objectName: "outcomeHeader"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(560, parent.width)
                        spacing: 24
                        opacity: outcomeHeader.value
                        visible: opacity > 0

                        CompletionOutcomeBadge {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 88
                            height: 88
                            symbol: host.v.outcomeBadge || "checkmark"
                            color: host.celebrationAccent
                            Accessible.ignored: true
                        }
                        Column {
                            width: parent.width
                            spacing: 12
                            Text {
                                textFormat: Text.PlainText
                                objectName: "outcomeTitle"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                text: host.v.outcomeTitle || ""
                                font: Theme.fonts.title
                                color: Theme.colors.textPrimary
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "outcomeHeaderSubtitle"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                text: host.v.outcomeSubtitle || ""
                                font.family: Theme.fonts.sectionTitle.family
                                font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                                color: Theme.colors.textSecondary
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "outcomeNote"
                                visible: text !== ""
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                text: host.v.outcomeNote || ""
                                font: Theme.fonts.body
                                color: Theme.colors.statusDangerText
                            }
                        }
                    }

                    // The administrator panel as the header.
                    AdministratorPanel {
                        viewModel: host.viewModel
                        id: panelAsHeader
                        objectName: "administratorPanelHeader"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(460, parent.width)
                        panel: host.v.panel || ({})
                        opacity: panelHeader.value
                        visible: opacity > 0
                    }
                }

                // ---- The results block: scrolls when the window is short ----
                Flickable {
                    id: results
                    objectName: "resultsBlock"
                    visible: host.v.showsResultsBlock === true
                    Layout.fillWidth: true
                    Layout.fillHeight: visible
                    Layout.preferredHeight: contentHeight
                    Layout.maximumHeight: contentHeight
                    contentHeight: resultsColumn.implicitHeight
                    interactive: contentHeight > height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        policy: results.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }

                    Column {
                        id: resultsColumn
                        width: results.width
                        spacing: 16
                        AdministratorPanel {
                            viewModel: host.viewModel
                            objectName: "administratorPanelResults"
                            visible: host.v.panelPlace === "results"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 400
                            panel: host.v.panel || ({})
                        }
                        FailureCard {
                            viewModel: host.viewModel
                            visible: host.v.showsCard === true
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(520, parent.width)
                            card: host.v.card || ({})
                            rows: host.viewModel.failureRows
                        }
                    }
                }

                Item { Layout.fillHeight: true }

                // ---- The footer stack: invisible, but laid out, until the end ----
                Column {
                    id: footer
                    objectName: "outcomeFooter"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    spacing: 12
                    opacity: footerPresence.value

                    AdministratorPanel {
                        viewModel: host.viewModel
                        objectName: "administratorPanelFooter"
                        visible: host.v.panelPlace === "footer"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 400
                        panel: host.v.panel || ({})
                    }
                    Item {
                        visible: host.v.showsSupportCard === true
                        opacity: nudgePresence.value
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: card.implicitWidth
                        height: card.implicitHeight + 8
                        SupportNudgeCard {
                            id: card
                            text: host.v.supportCardText || ""
                            callToAction: host.v.supportCallToAction || ""
                            openedProgress: supportLinkOpened.value
                            onOpenLink: host.viewModel.openSupportLink()
                        }
                    }
                    Row {
                        objectName: "trashDisclaimer"
                        visible: host.v.reservesTrashDisclaimer === true
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "trash"
                            size: Theme.fonts.body.pixelSize
                            color: Theme.colors.textTertiary
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: host.viewModel.trashDisclaimer
                            font: Theme.fonts.body
                            color: Theme.colors.textTertiary
                        }
                    }
                    Row {
                        objectName: "ownershipWarning"
                        visible: host.v.showsOwnershipWarning === true
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "key"
                            size: Theme.fonts.body.pixelSize
                            color: Theme.colors.textTertiary
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: host.viewModel.ownershipWarning
                            font: Theme.fonts.body
                            color: Theme.colors.textTertiary
                        }
                    }
                    Repeater {
                        model: host.v.isComplete ? host.v.notes : []
                        delegate: Text {
                            textFormat: Text.PlainText
                            required property string modelData
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(420, implicitWidth)
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            maximumLineCount: 6
                            text: modelData
                            font: Theme.fonts.metadata
                            color: Theme.colors.textTertiary
                        }
                    }
                    VorloButton {
                        id: actionButton
                        objectName: "footerAction"
                        visible: host.v.hasFooterAction === true
                        anchors.horizontalCenter: parent.horizontalCenter
                        role: "primary"
                        size: "large"
                        widthMode: 300
                        text: host.v.anyRetryRunning ? "" : (host.v.footerActionTitle || "")
                        enabled: host.v.footerActionEnabled === true
                        onClicked: host.viewModel.footerAction()
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            visible: host.v.anyRetryRunning === true
                            running: visible
                        }
                    }
                    VorloButton {
                        id: doneButton
                        objectName: "outcomeDone"
                        anchors.horizontalCenter: parent.horizontalCenter
                        role: host.v.hasFooterAction ? "secondary" : "primary"
                        size: "large"
                        widthMode: 300
                        text: host.v.doneTitle || ""
                        enabled: host.v.doneEnabled === true
                        onClicked: host.viewModel.done()
                    }
                    SupportFooterLink {
                        visible: host.v.showsSupportFooterLink === true
                        opacity: nudgePresence.value
                        anchors.horizontalCenter: parent.horizontalCenter
                        prefix: host.v.supportPrefix || ""
                        linkText: host.v.supportLinkText || ""
                        openedProgress: supportLinkOpened.value
                        onOpenLink: host.viewModel.openSupportLink()
                    }
                }
            }
        }

        CompletionConfettiBurst {
            anchors.fill: parent
            visible: host.v.showsConfetti === true
            particles: visible ? host.viewModel.confettiParticles : []
            color: host.celebrationAccent
            enabled: false
            Accessible.ignored: true
        }
        InputShield { enabled: !host.interactive }
    }

    // Return presses the footer's first button.
    function defaultAction() {
        if (v.hasFooterAction) {
            if (v.footerActionEnabled) {
                host.viewModel.footerAction()
            }
        } else if (v.doneEnabled) {
            host.viewModel.done()
        }
    }
}
