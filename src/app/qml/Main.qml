import QtQuick
import QtQuick.Controls
import "Shell"

// The main window: the menu bar over the window shell. The screens stand in
// the body.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Glimbrook"
    width: 1100
    height: 720
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: Theme.colors.surfaceBase
    font: Theme.fonts.body

    palette {
        window: Theme.colors.surfaceBase
        windowText: Theme.colors.textPrimary
        base: Theme.colors.surfaceRaised
        alternateBase: Theme.colors.surfaceCardHover
        text: Theme.colors.textPrimary
        button: Theme.colors.fillSecondary
        buttonText: Theme.colors.textPrimary
        highlight: Theme.colors.actionPrimary
        highlightedText: Theme.colors.onActionPrimary
        placeholderText: Theme.colors.textTertiary
        light: Theme.colors.surfaceRaised
        midlight: Theme.colors.fillSecondaryHover
        mid: Theme.colors.borderStrong
        dark: Theme.colors.borderStrong
        shadow: Theme.colors.scrim
        toolTipBase: Theme.colors.surfaceRaised
        toolTipText: Theme.colors.textPrimary
    }

    menuBar: AppMenuBar {
        focusTarget: window
    }

    ShellFrame {
        anchors.fill: parent
    }
}
