import QtQuick

// A grey placeholder bar with a highlight sweeping across it (none under
// Reduce Motion), running only while shown.
Rectangle {
    id: bar
    property bool reduceMotion: false
    radius: 4
    color: Qt.rgba(Theme.colors.textSecondary.r, Theme.colors.textSecondary.g,
                   Theme.colors.textSecondary.b, 0.15)
    clip: true
    Accessible.ignored: true

    Rectangle {
        id: band
        visible: !bar.reduceMotion
        width: bar.width
        height: bar.height
        x: -width
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.1) }
            GradientStop { position: 1.0; color: "transparent" }
        }
        NumberAnimation on x {
            running: !bar.reduceMotion && bar.visible
            from: -bar.width
            to: bar.width
            duration: 1500
            loops: Animation.Infinite
        }
    }
}
