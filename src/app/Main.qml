import QtQuick
import QtQuick.Controls
import Glimbrook
import "EntryPoints"
import "Onboarding"
import "Overview"
import "Shell"

// The main window: one fixed width and at least 600 high, the menu bar over
// the sidebar and the selected tab.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Glimbrook"
    width: 980
    height: 720
    minimumWidth: 980
    maximumWidth: 980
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

    // Closing the last main window quits the app unless the tray icon is on;
    // while a clean runs such a close becomes a quit request, which asks first.
    property string windowIdentifier: "vorlo.main-1"
    onClosing: (close) => {
        if (WindowModel.closeBecomesQuit()) {
            close.accepted = false
            Shell.quit()
            return
        }
        WindowModel.windowWillClose()
    }
    onVisibleChanged: if (visible) WindowModel.windowShown()
    Component.onCompleted: if (visible) WindowModel.windowShown()

    // The window's content, after the launch intro when there is one.
    // Onboarding lies over it until it is done; while onboarding fades out
    // the content is mounted below it and revealed.
    MainContent {
        anchors.fill: parent
        visible: !Intro.showing && Onboarding.showsMainAppContent
        enabled: Onboarding.showsMainApp
        opacity: Onboarding.showsMainApp ? 1 : 0
    }
    Loader {
        anchors.fill: parent
        active: !Intro.showing && Onboarding.showsOnboarding
        sourceComponent: OnboardingFlowView {}
    }
    Loader {
        anchors.fill: parent
        active: Onboarding.celebration.shown
        opacity: active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 350 } }
        sourceComponent: OnboardingCelebrationView {}
    }
    Loader {
        anchors.fill: parent
        active: Intro.showing
        sourceComponent: LaunchIntroView {}
    }
    // The question before quitting during a clean, over whatever the window
    // shows (onboarding's first clean included).
    QuitGuardAlert {
        anchors.fill: parent
    }
    // Why a request from outside the window cannot go on, over everything.
    RefusalAlert {
        anchors.fill: parent
    }
    // The steps to take in System Settings while the model sets wait on them.
    SettingsGuidePanel { viewModel: SettingsGuide }
}
