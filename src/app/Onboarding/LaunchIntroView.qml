pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Glimbrook

// The title sequence at launch: the landscape comes into focus, the app icon
// fades in, then the title while the icon shrinks; "Skip Intro" (or Escape)
// ends it at once.
Item {
    id: intro
    required property LaunchIntroViewModel viewModel
    objectName: "launchIntro"
    implicitWidth: 980
    implicitHeight: 600
    clip: true
    focus: true

    Keys.onEscapePressed: intro.viewModel.skip()
    Component.onCompleted: {
        forceActiveFocus()
        intro.viewModel.start()
    }

    Item {
        id: landscapeLayer
        anchors.fill: parent
        // Scaled up so that the blurred edges stay outside the window.
        scale: 1.07

        Canvas {
            id: landscape
            objectName: "launchLandscape"
            anchors.fill: parent
            visible: false
            renderStrategy: Canvas.Immediate
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                if (width <= 0 || height <= 0)
                    return
                const picture = intro.viewModel.landscape(width, height)
                const sky = ctx.createLinearGradient(picture.sky.x0, picture.sky.y0,
                                                     picture.sky.x1, picture.sky.y1)
                sky.addColorStop(0, picture.sky.first)
                sky.addColorStop(1, picture.sky.last)
                ctx.fillStyle = sky
                ctx.fillRect(0, 0, width, height)
                for (const hill of picture.hills) {
                    const fill = ctx.createLinearGradient(hill.x0, hill.y0, hill.x1, hill.y1)
                    fill.addColorStop(0, hill.first)
                    fill.addColorStop(1, hill.last)
                    ctx.fillStyle = fill
                    ctx.beginPath()
                    ctx.moveTo(hill.points[0], hill.points[1])
                    for (let i = 2; i < hill.points.length; i += 2)
                        ctx.lineTo(hill.points[i], hill.points[i + 1])
                    ctx.closePath()
                    ctx.fill()
                }
                const mint = picture.speckColor
                for (const s of picture.specks) {
                    ctx.fillStyle = Qt.rgba(mint.r, mint.g, mint.b, s[4])
                    ctx.beginPath()
                    ctx.ellipse(s[0], s[1], s[2], s[3])
                    ctx.fill()
                }
            }
        }
        FastBlur {
            objectName: "launchLandscapeBlur"
            anchors.fill: parent
            visible: Theme.drawsBlur
            source: landscape
            // The blur's radius is about twice its spread.
            radius: landscapeLayer.blurRadius * 2
            transparentBorder: true
        }
        // Where no shader draws the blur, the landscape is drawn small, one
        // pixel for about half the blur's spread, and scaled up smoothly.
        ShaderEffectSource {
            objectName: "launchLandscapeSoftened"
            anchors.fill: parent
            visible: !Theme.drawsBlur
            sourceItem: visible ? landscape : null
            smooth: true
            readonly property real pixelsPerPoint:
                Screen.devicePixelRatio / (1 + landscapeLayer.blurRadius / 2)
            textureSize.width: Math.max(1, Math.ceil(width * pixelsPerPoint))
            textureSize.height: Math.max(1, Math.ceil(height * pixelsPerPoint))
        }
        property real blurRadius: intro.viewModel.blurRadius
        Behavior on blurRadius {
            enabled: !intro.viewModel.reduceMotion
            NumberAnimation { duration: intro.viewModel.transitionMs; easing.type: Easing.InOutQuad }
        }
    }

    Column {
        objectName: "launchIconAndTitle"
        anchors.centerIn: parent
        spacing: 15
        opacity: intro.viewModel.groupOpacity
        Behavior on opacity {
            enabled: !intro.viewModel.reduceMotion
            NumberAnimation { duration: intro.viewModel.transitionMs; easing.type: Easing.InOutQuad }
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 160
            scale: intro.viewModel.iconScale
            Behavior on scale {
                enabled: !intro.viewModel.reduceMotion
                NumberAnimation { duration: intro.viewModel.transitionMs; easing.type: Easing.InOutQuad }
            }
            Accessible.ignored: true

            // The icon's green shadow, 28 points soft and 8 points down.
            Image {
                objectName: "launchIconShadow"
                readonly property real blur: 28
                x: -blur
                y: -blur + 8
                width: icon.width + 2 * blur
                height: icon.height + 2 * blur
                asynchronous: true
                sourceSize.width: width * Screen.devicePixelRatio
                sourceSize.height: height * Screen.devicePixelRatio
                source: "image://tileshadow/" + icon.width + "/" + icon.radius + "/" + blur + "/"
                        + encodeURIComponent(Qt.rgba(0, 0.5, 0, 0.4).toString())
            }
            AppIconTile {
                id: icon
                objectName: "launchIcon"
                size: 160
            }
        }
        Text {
            id: title
            textFormat: Text.PlainText
            objectName: "launchTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Glimbrook Vavez"
            font.family: Theme.fonts.title.family
            font.pixelSize: 39
            font.weight: Font.DemiBold
            color: "white"
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.52)
            opacity: intro.viewModel.titleOpacity
            Behavior on opacity {
                enabled: !intro.viewModel.reduceMotion
                NumberAnimation { duration: intro.viewModel.transitionMs; easing.type: Easing.InOutQuad }
            }
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Button {
        id: skipButton
        objectName: "skipIntro"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        text: qsTr("Skip Intro")
        onClicked: intro.viewModel.skip()
        contentItem: Text {
            textFormat: Text.PlainText
            text: skipButton.text
            font: Theme.fonts.body
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 92
            implicitHeight: 28
            radius: 6
            color: Qt.rgba(1, 1, 1, skipButton.down ? 0.34 : skipButton.hovered ? 0.26 : 0.2)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.45)
        }
    }
}
