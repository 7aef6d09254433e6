pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The Settings tab: cleaning (with the large-file minimum size), the other
// stored preferences, Full Disk Access with its check, the privileged helper
// and privacy. Every choice is stored at once; a check of Full Disk Access
// runs each time the tab is shown.
Item {
    id: view
    objectName: "settingsView"
    // A SettingsViewModel.
    required property SettingsViewModel viewModel

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surfaceBase
    }

    ListModel { id: toggles }
    function sync() {
        ModelSync.sync(toggles, view.viewModel.toggleSettings)
    }
    Connections {
        target: view.viewModel
        function onChanged() { view.sync() }
    }

    // Tab scrolls whatever it reaches into sight.
    FocusInView { view: scroll.contentItem as Flickable }
    ScrollView {
        id: scroll
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: availableWidth

        Column {
            id: page
            x: 28
            y: 28
            width: scroll.availableWidth - 56
            spacing: 18

            SettingsCard {
                objectName: "cleaningCard"
                title: qsTr("Cleaning")
                symbol: "sparkles"
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Review before cleaning")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font.family: Theme.fonts.body.family
                    font.pixelSize: Theme.fonts.body.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.colors.textPrimary
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: qsTr("Glimbrook asks you to confirm before moving selected items to the Trash.")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.fonts.body
                    color: Theme.colors.textSecondary
                }
                Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }
                ChoiceSettingRow {
                    setting: view.viewModel.largeFileSetting
                    onChosen: (index) => view.viewModel.choose(setting.key, index)
                }
            }

            SettingsCard {
                objectName: "preferencesCard"
                title: qsTr("Preferences")
                symbol: "slider.horizontal.3"
                // One row per setting, made once: a choice (which hands the
                // view new settings) updates them in place, so the segment a
                // click or an arrow chose keeps the keyboard.
                Repeater {
                    model: view.viewModel.preferenceSettings.length
                    delegate: ChoiceSettingRow {
                        required property int index
                        readonly property var modelData: view.viewModel.preferenceSettings[index] || ({})
                        visible: modelData.shown === true
                        setting: modelData
                        onChosen: (choice) => view.viewModel.choose(modelData.key, choice)
                    }
                }
                Repeater {
                    model: view.viewModel.numberSettings
                    delegate: NumberSettingRow {
                        required property var modelData
                        visible: modelData.shown
                        setting: modelData
                        onCommitted: (value) => view.viewModel.setNumber(modelData.key, value)
                    }
                }
                // The switches stay the same items across refreshes: a
                // toggled one keeps the focus and is heard changing state.
                Repeater {
                    model: toggles
                    delegate: ToggleSettingRow {
                        required property var model
                        key: model.key
                        title: model.title
                        caption: model.caption
                        on: model.on
                        onToggled: (on) => view.viewModel.setToggle(key, on)
                    }
                }
            }

            // Made only on a desktop that has Full Disk Access: nothing of it
            // is shown, or read to a screen reader, anywhere else.
            Repeater {
                model: view.viewModel.offersFullDiskAccess ? 1 : 0
                delegate: SettingsCard {
                    objectName: "accessCard"
                    title: qsTr("Full Disk Access")
                    symbol: "lock.shield"
                    Text {
                        textFormat: Text.PlainText
                        objectName: "accessState"
                        text: view.viewModel.hasFullDiskAccess ? qsTr("Access detected") : qsTr("Access not detected")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font.family: Theme.fonts.body.family
                        font.pixelSize: Theme.fonts.body.pixelSize
                        font.weight: Font.DemiBold
                        color: view.viewModel.hasFullDiskAccess ? Theme.colors.statusSafeText : Theme.colors.statusCheckText
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: qsTr("Full Disk Access is optional for basic scans. Deeper scans and App Uninstaller use it to read protected folders.")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.body
                        color: Theme.colors.textSecondary
                    }
                    Row {
                        spacing: 10
                        VorloButton {
                            objectName: "openAccessSettings"
                            role: "primary"
                            text: qsTr("Open Full Disk Access Settings")
                            onClicked: view.viewModel.openFullDiskAccessSettings()
                        }
                        VorloButton {
                            objectName: "checkAccess"
                            text: view.viewModel.checking ? qsTr("Checking…") : qsTr("Check Access Again")
                            enabled: !view.viewModel.checking
                            onClicked: view.viewModel.checkAccess()
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "accessHint"
                        visible: !view.viewModel.hasFullDiskAccess
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: qsTr("Open the copy in Applications. In Full Disk Access, add that copy if needed, enable it, then quit and reopen Glimbrook.")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.fonts.callout
                        color: Theme.colors.textSecondary
                    }
                }
            }

            SettingsCard {
                objectName: "helperCard"
                visible: view.viewModel.hasHelper
                title: qsTr("Privileged Helper")
                symbol: "person.badge.key.fill"
                ToggleSettingRow {
                    key: "helper"
                    title: qsTr("Move items that need an administrator")
                    caption: view.viewModel.helperProblem !== ""
                             ? view.viewModel.helperProblem
                             : view.viewModel.helperNeedsApproval
                               ? qsTr("Waiting for your approval in the system’s settings.")
                               : qsTr("Glimbrook’s helper moves items you cannot move yourself to the Trash.")
                    on: view.viewModel.helperEnabled
                    onToggled: (on) => view.viewModel.setHelperEnabled(on)
                }
            }

            SettingsCard {
                objectName: "privacyCard"
                title: qsTr("Privacy")
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: qsTr("File scans and protection checks run on this Mac.")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.fonts.body
                    color: Theme.colors.textSecondary
                }
            }
            Item { width: 1; height: 10 }
        }
    }

    Component.onCompleted: {
        sync()
        viewModel.appear()
    }
}
