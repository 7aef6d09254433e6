pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The first card of the scan-first Overview: what a scan looks for, the app's
// icon bobbing (a scan radar while a category scan runs), and the round
// "Scan" button that scans everything.
Rectangle {
    id: hero
    required property OverviewViewModel viewModel
    objectName: "overviewScanHero"
    property bool reduceMotion: false
    readonly property bool scanning: hero.viewModel.heroScanning
    readonly property bool sideBySide: width >= 28 * 2 + 218 + 28 + 220

    implicitHeight: column.implicitHeight + 56
    radius: 28
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.13)
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Theme.gradients.heroBackdrop[0] }
        GradientStop { position: 0.5; color: Theme.gradients.heroBackdrop[1] }
        GradientStop { position: 1; color: Theme.gradients.heroBackdrop[2] }
    }

    HoverHandler { id: heroHover }

    Column {
        id: column
        x: 28
        y: 28
        width: hero.width - 56
        spacing: 17

        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: hero.sideBySide ? 2 : 1
            columnSpacing: 28
            rowSpacing: 18
            horizontalItemAlignment: hero.sideBySide ? Grid.AlignLeft : Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            // The artwork: a glow, then the radar or the bobbing icon.
            Item {
                width: 218
                height: 190
                Accessible.ignored: true
                Rectangle {
                    anchors.centerIn: parent
                    width: 230
                    height: 230
                    radius: 115
                    gradient: Gradient {
                        orientation: Gradient.Vertical
                        GradientStop { position: 0; color: Qt.rgba(1, 0.16, 0.75, 0.0) }
                        GradientStop { position: 0.5; color: Qt.rgba(1, 0.16, 0.75, 0.30) }
                        GradientStop { position: 1; color: Qt.rgba(0.69, 0.32, 0.87, 0.0) }
                    }
                }
                ScanRadar {
                    objectName: "overviewHeroRadar"
                    visible: hero.scanning
                    anchors.centerIn: parent
                    width: 166
                    height: 166
                    isScanning: hero.scanning
                    symbols: ["app.fill", "folder.fill", "doc.fill", "shippingbox.fill", "internaldrive.fill", "terminal.fill"]
                    appPaths: hero.viewModel.heroAppPaths
                    sweepColor: Qt.rgba(0.34, 1.0, 0.58, 1)
                    reduceMotion: hero.reduceMotion
                }
                AppIconTile {
                    id: appIcon
                    objectName: "overviewHeroIcon"
                    visible: !hero.scanning
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: (parent.height - height) / 2 + bob
                    size: 150
                    property real bob: 0
                    FrameAnimation {
                        // Only while the pointer is over the card: a window
                        // left alone draws no frames.
                        running: appIcon.visible && !hero.reduceMotion && heroHover.hovered
                        onTriggered: appIcon.bob = 6 * Math.sin(1.7 * Date.now() / 1000)
                    }
                }
            }

            Column {
                width: Math.max(220, Math.min(255, column.width))
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Zed Uder")
                    font.pixelSize: 39
                    font.weight: Font.DemiBold
                    font.family: Theme.fonts.title.family
                    color: "white"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: qsTr("A quick scan for the things that take up space on your Mac.")
                    wrapMode: Text.WordWrap
                    font.pixelSize: 15
                    font.family: Theme.fonts.body.family
                    lineHeight: 1.1
                    color: "white"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Repeater {
                    model: [
                        { symbol: "sparkles", title: qsTr("App and developer caches") },
                        { symbol: "doc.on.doc", title: qsTr("Large files and duplicates") },
                        { symbol: "shippingbox", title: qsTr("Apps and leftovers") }
                    ]
                    delegate: Row {
                        id: promise
                        required property var modelData
                        spacing: 8
                        SymbolIcon {
                            symbol: promise.modelData.symbol
                            size: 16
                            color: "white"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: promise.modelData.title
                            font.family: Theme.fonts.callout.family
                            font.pixelSize: Theme.fonts.callout.pixelSize
                            font.weight: Font.Medium
                            color: "white"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }

        // The round scan button.
        AbstractButton {
            id: scanButton
            objectName: "overviewScanButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 86
            height: 86
            enabled: !hero.scanning
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            // Heard by what it does, which the short title leaves out.
            Accessible.name: hero.scanning ? qsTr("Scanning") : qsTr("Scan Everything")
            Accessible.description: qsTr("Scans supported categories without removing files")
            onClicked: hero.viewModel.scanEverything()
            background: Rectangle {
                radius: 43
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.7)
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: Qt.rgba(0.72, 0.12, 0.66, 1) }
                    GradientStop { position: 1; color: Qt.rgba(0.29, 0.12, 0.59, 1) }
                }
                FocusRing { shown: scanButton.visualFocus; parentRadius: 43 }
            }
            contentItem: Column {
                spacing: 4
                topPadding: 18
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: hero.scanning ? "waveform.path" : "sparkle.magnifyingglass"
                    size: 22
                    color: "white"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "overviewScanButtonTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: hero.scanning ? qsTr("Scanning…") : qsTr("Scan")
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    font.family: Theme.fonts.headline.family
                    color: "white"
                }
            }
        }
    }
}
