import QtQuick
import Glimbrook

// Makes the settings guide's floating panel only while a guide shows: a
// hidden window would still be read to a screen reader.
Loader {
    id: host
    required property SettingsGuidePanelViewModel viewModel
    active: host.viewModel.shown
    Component.onCompleted: host.setSource(Qt.resolvedUrl("SettingsGuidePanel.qml"),
                                          { viewModel: host.viewModel })
}
