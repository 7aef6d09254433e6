pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The scan button and the clean button at the trailing end of a page header.
// The scan button answers Ctrl+R.
Row {
    id: bar
    // A PageHeaderActionsViewModel.
    required property PageHeaderActionsViewModel viewModel
    property bool reduceMotion: false

    visible: viewModel.shown || viewModel.showsLookDeeper
    spacing: 8

    // While Full Disk Access is missing, on the tabs that can show more.
    VorloButton {
        objectName: "headerLookDeeper"
        visible: bar.viewModel.showsLookDeeper
        role: "secondary"
        size: "regular"
        symbol: bar.viewModel.lookDeeperSymbol
        text: bar.viewModel.lookDeeperTitle
        reduceMotion: bar.reduceMotion
        ToolTip.visible: hovered
        ToolTip.text: bar.viewModel.lookDeeperHelp
        onClicked: bar.viewModel.openLookDeeper()
    }
    Repeater {
        model: ["secondary", "primary"]
        delegate: VorloButton {
            id: button
            required property string modelData
            readonly property var headerAction: modelData === "primary" ? bar.viewModel.primary : bar.viewModel.secondary
            objectName: "header_" + modelData
            visible: bar.viewModel.shown
            role: modelData
            size: "regular"
            reduceMotion: bar.reduceMotion
            symbol: headerAction.busy ? "" : (headerAction.symbol || "")
            text: (headerAction.title || "") + (headerAction.suffix ? " (" + headerAction.suffix + ")" : "")
            contentItem: MorphingActionLabel {
                title: button.text
                systemImage: button.symbol
                isBusy: button.headerAction.busy === true
                isCleaning: button.headerAction.cleaning === true
                reduceMotion: bar.reduceMotion || WindowControls.reduceMotion
                font: button.font
                color: button.foregroundColor
            }
            enabled: headerAction.enabled === true
            Accessible.name: headerAction.accessibleName || ""
            ToolTip.visible: hovered && (headerAction.help || "") !== ""
            ToolTip.text: headerAction.help || ""
            onClicked: bar.viewModel.trigger(modelData)
            Behavior on implicitWidth {
                enabled: !bar.reduceMotion
                SpringAnimation { spring: 4; damping: 0.5 }
            }
            Shortcut {
                sequence: "Ctrl+R"
                enabled: button.modelData === "secondary" && bar.visible && bar.enabled
                onActivated: bar.viewModel.trigger("secondary")
            }
        }
    }
}
