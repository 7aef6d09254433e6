pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The request for Full Disk Access and, in onboarding, the scan of the places
// that were locked and what it found. It probes for access once a second from
// the moment it is shown; its host answers `notNow` and `finished`.
Item {
    id: view
    objectName: "lookDeeperView"
    // "sheet" or "onboarding".
    required property LookDeeperFactory factory
    property string context: "sheet"
    property bool didClean: false
    readonly property LookDeeperViewModel model: view.factory.create(context, didClean, view)
    signal notNow()
    signal finished()

    implicitWidth: 620
    implicitHeight: body.implicitHeight

    Component.onCompleted: model.appear()
    Connections {
        target: view.model
        function onNotNowRequested() { view.notNow() }
        function onFinishRequested() { view.finished() }
    }

    // A block that fades in when it comes on screen, `index` × 80 ms after
    // the first; at once with Reduce Motion.
    component FadeIn: Item {
        id: block
        property int index: 0
        default property alias content: holder.data
        implicitWidth: holder.childrenRect.width
        implicitHeight: holder.childrenRect.height
        opacity: view.model.reduceMotion ? 1 : 0
        Item { id: holder; anchors.fill: parent }
        Component.onCompleted: if (!view.model.reduceMotion) fade.start()
        SequentialAnimation {
            id: fade
            PauseAnimation { duration: block.index * 80 }
            NumberAnimation { target: block; property: "opacity"; to: 1; duration: 450; easing.type: Easing.OutQuad }
        }
    }

    Item {
        id: body
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(620, view.width)
        // The phase on screen.
        property Item phaseView: null
        implicitHeight: body.phaseView ? body.phaseView.implicitHeight : 0
        height: implicitHeight

        // Each phase fades in; a phase that follows quickly takes the fade
        // over from the one before.
        function shown(phase: Item) {
            body.phaseView = phase
            if (!view.model.reduceMotion && view.model.phaseKey > 0) {
                phaseFade.stop()
                phase.opacity = 0
                phaseFade.target = phase
                phaseFade.start()
            }
        }
        Repeater {
            model: view.model.phase === LookDeeperViewModel.Phase.Asking ? 1 : 0
            delegate: asking
        }
        Repeater {
            model: view.model.phase === LookDeeperViewModel.Phase.Scanning ? 1 : 0
            delegate: scanning
        }
        Repeater {
            model: view.model.phase === LookDeeperViewModel.Phase.Revealed ? 1 : 0
            delegate: revealed
        }
        NumberAnimation {
            id: phaseFade
            property: "opacity"
            to: 1
            duration: 350
            easing.type: Easing.InOutQuad
        }
    }

    Component {
        id: asking
        Column {
            id: askingView
            objectName: "lookDeeperAsking"
            width: body.width
            spacing: 24
            Component.onCompleted: body.shown(askingView)

            Column {
                width: parent.width
                spacing: 12
                Rectangle {
                    visible: view.model.isSheet
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56
                    height: 56
                    radius: 17
                    color: Theme.colors.statusSafeFill
                    Accessible.ignored: true
                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: "shield.lefthalf.filled"
                        size: 29
                        font.weight: Font.DemiBold
                        color: Theme.colors.statusSafeText
                    }
                }
                FadeIn {
                    index: 0
                    width: parent.width
                    height: titleText.implicitHeight
                    OnboardingStepTitle {
                        id: titleText
                        objectName: "lookDeeperTitle"
                        width: view.width
                        text: view.model.texts.title
                    }
                }
                FadeIn {
                    index: 1
                    width: parent.width
                    height: lead.implicitHeight
                    Text {
                        id: lead
                        textFormat: Text.PlainText
                        objectName: "lookDeeperLead"
                        width: parent.width
                        text: view.model.leadText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        lineHeight: font.pixelSize + 2
                        lineHeightMode: Text.FixedHeight
                        font.family: Theme.fonts.sectionTitle.family
                        font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                        color: Theme.colors.textSecondary
                    }
                }
            }

            FadeIn {
                index: 2
                width: parent.width
                height: tiles.height
                Row {
                    id: tiles
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: view.model.texts.tiles
                        Rectangle {
                            id: tile
                            required property lookDeeperItemValue modelData
                            width: (tiles.width - 2 * tiles.spacing) / 3
                            height: Math.max(88, tileColumn.implicitHeight + 24)
                            radius: 14
                            color: Theme.colors.surfaceCard
                            border.width: 1
                            border.color: Theme.colors.borderSubtle
                            Accessible.role: Accessible.StaticText
                            Accessible.name: tile.modelData.text
                            Column {
                                id: tileColumn
                                anchors.centerIn: parent
                                width: parent.width - 24
                                spacing: 8
                                SymbolIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    height: 24
                                    verticalAlignment: Text.AlignVCenter
                                    symbol: tile.modelData.symbol
                                    size: 20
                                    color: Theme.colors.textSecondary
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    text: tile.modelData.text
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    font: Theme.fonts.callout
                                    color: Theme.colors.textPrimary
                                }
                            }
                        }
                    }
                }
            }

            FadeIn {
                index: 3
                width: parent.width
                height: promiseBlock.implicitHeight
                Column {
                    id: promiseBlock
                    width: parent.width
                    spacing: 12
                    // A row when the three fit side by side, else a column.
                    Flow {
                        id: promises
                        readonly property bool fitsInRow: promiseRow.implicitWidth <= parent.width
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: fitsInRow ? promiseRow.implicitWidth : promiseColumn.implicitWidth
                        Row {
                            id: promiseRow
                            visible: promises.fitsInRow
                            spacing: 24
                            Repeater { model: view.model.texts.promises; delegate: promise }
                        }
                        Column {
                            id: promiseColumn
                            visible: !promises.fitsInRow
                            spacing: 8
                            Repeater { model: view.model.texts.promises; delegate: promise }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: view.model.texts.accessNote
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font: Theme.fonts.metadata
                        color: Theme.colors.textTertiary
                    }
                }
            }

            FadeIn {
                index: 4
                width: parent.width
                height: buttons.implicitHeight
                Column {
                    id: buttons
                    width: parent.width
                    spacing: 12
                    OnboardingPrimaryButton {
                        objectName: "lookDeeperLetIn"
                        visible: !view.model.isSheet
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: view.model.texts.openSettings
                        trailing: "arrow.up.forward"
                        onActivated: view.model.letIn()
                    }
                    Button {
                        id: sheetLetIn
                        objectName: "lookDeeperSheetLetIn"
                        visible: view.model.isSheet
                        anchors.horizontalCenter: parent.horizontalCenter
                        leftPadding: 12
                        rightPadding: 12
                        implicitHeight: Math.max(36, contentItem.implicitHeight)
                        onClicked: view.model.letIn()
                        Accessible.name: view.model.texts.openSettings
                        contentItem: Row {
                            spacing: 6
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.model.texts.openSettings
                                font: Theme.fonts.headline
                                color: "white"
                            }
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "arrow.up.forward"
                                size: 14
                                color: "white"
                            }
                        }
                        background: Rectangle {
                            radius: 8
                            color: sheetLetIn.down ? Qt.darker(base, 1.2) : sheetLetIn.hovered ? Qt.lighter(base, 1.1) : base
                            readonly property color base: Qt.rgba(0.08, 0.43, 0.24, 1)
                        }
                    }
                    OnboardingSecondaryButton {
                        objectName: "lookDeeperNotNow"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: view.model.texts.notNow
                        onClicked: view.model.notNow()
                        Shortcut {
                            sequence: "Escape"
                            enabled: view.visible
                            onActivated: view.model.notNow()
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "lookDeeperHint"
                        width: parent.width
                        visible: opacity > 0
                        opacity: view.model.didOpenSettings ? 1 : 0
                        Behavior on opacity {
                            enabled: !view.model.reduceMotion
                            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                        }
                        text: view.model.texts.hint
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font: Theme.fonts.metadata
                        color: Theme.colors.textSecondary
                    }
                }
            }
        }
    }

    Component {
        id: promise
        Row {
            id: promiseRow
            required property lookDeeperItemValue modelData
            spacing: 6
            SymbolIcon {
                width: 18
                horizontalAlignment: Text.AlignHCenter
                anchors.verticalCenter: parent.verticalCenter
                symbol: promiseRow.modelData.symbol
                size: 14
                color: Theme.colors.textSecondary
                Accessible.ignored: true
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: promiseRow.modelData.text
                font: Theme.fonts.callout
                color: Theme.colors.textSecondary
            }
        }
    }

    Component {
        id: scanning
        Column {
            id: scanningView
            objectName: "lookDeeperScanning"
            width: body.width
            spacing: 12
            Component.onCompleted: body.shown(scanningView)
            OnboardingStepTitle {
                objectName: "lookDeeperScanningTitle"
                width: parent.width
                text: view.model.scanningTitle
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: view.model.texts.scanningSubtitle
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.family: Theme.fonts.sectionTitle.family
                font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                color: Theme.colors.textSecondary
            }
        }
    }

    Component {
        id: revealed
        Column {
            id: revealedColumn
            objectName: "lookDeeperRevealed"
            width: body.width
            spacing: 24
            Component.onCompleted: body.shown(revealedColumn)
            readonly property lookDeeperFindingsValue found: view.model.findings

            FadeIn {
                index: 0
                visible: revealedColumn.found.leads
                width: parent.width
                height: amountColumn.implicitHeight
                Column {
                    id: amountColumn
                    width: parent.width
                    Accessible.role: Accessible.StaticText
                    Accessible.name: amount.text + " " + caption.text
                    Text {
                        id: amount
                        textFormat: Text.PlainText
                        objectName: "lookDeeperAmount"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: revealedColumn.found.amount
                        font.family: Theme.fonts.display.family
                        font.pixelSize: Theme.fonts.display.pixelSize
                        font.weight: Theme.fonts.display.weight
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        id: caption
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: view.model.texts.foundCaption
                        font.family: Theme.fonts.sectionTitle.family
                        font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                        font.weight: Font.Medium
                        color: Theme.colors.textSecondary
                    }
                }
            }
            Column {
                visible: revealedColumn.found.leads
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(300, parent.width)
                spacing: 8
                Repeater {
                    model: revealedColumn.found.categories
                    OnboardingResultsCategoryRow {
                        id: categoryRow
                        required property lookDeeperCategoryValue modelData
                        required property int index
                        width: parent.width
                        reduceMotion: view.model.reduceMotion
                        fadeInDelay: view.model.fadeInDelay(categoryRow.index + 1)
                        symbol: categoryRow.modelData.symbol
                        title: categoryRow.modelData.title
                        formattedSize: categoryRow.modelData.size
                        spoken: categoryRow.modelData.spoken
                    }
                }
            }
            FadeIn {
                index: revealedColumn.found.categories.length + 1
                visible: revealedColumn.found.leads
                width: parent.width
                height: openNow.implicitHeight
                Text {
                    id: openNow
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: view.model.texts.openNow
                    font: Theme.fonts.callout
                    color: Theme.colors.textSecondary
                }
            }

            FadeIn {
                index: 0
                visible: !revealedColumn.found.leads
                width: parent.width
                height: seesTitle.implicitHeight
                OnboardingStepTitle {
                    id: seesTitle
                    objectName: "lookDeeperSeesEverything"
                    width: view.width
                    text: view.model.texts.seesEverything
                }
            }
            FadeIn {
                index: 1
                visible: !revealedColumn.found.leads
                width: parent.width
                height: message.implicitHeight
                Text {
                    id: message
                    textFormat: Text.PlainText
                    objectName: "lookDeeperMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: revealedColumn.found.message
                    font.family: Theme.fonts.sectionTitle.family
                    font.pixelSize: Theme.fonts.sectionTitle.pixelSize
                    color: Theme.colors.textSecondary
                }
            }

            Item {
                width: parent.width
                height: finishButton.implicitHeight + 12
                OnboardingPrimaryButton {
                    id: finishButton
                    objectName: "lookDeeperFinish"
                    y: 12
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: revealedColumn.found.button
                    onActivated: view.model.finish()
                }
            }
        }
    }
}
