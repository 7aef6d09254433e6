pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// The preview window: the item itself when it can be drawn, else its facts.
// Escape and Space close it (the preview model watches its keys).
ApplicationWindow {
    id: preview
    required property QuickLookPreview viewModel
    objectName: "previewWindow"
    title: preview.viewModel.name
    width: 640
    height: 520
    color: Theme.colors.surfaceRaised
    font: Theme.fonts.body

    Image {
        objectName: "previewImage"
        anchors.fill: parent
        anchors.margins: 16
        visible: preview.viewModel.kind === "image"
        source: preview.viewModel.imageSource
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        // The file may change between two previews of it.
        cache: false
    }

    ScrollView {
        anchors.fill: parent
        visible: preview.viewModel.kind === "text"
        TextArea {
            textFormat: Text.PlainText
            objectName: "previewText"
            readOnly: true
            text: preview.viewModel.kind === "text" ? preview.viewModel.text : ""
            font: Theme.fonts.metadata
            color: Theme.colors.textPrimary
            wrapMode: TextEdit.Wrap
            background: null
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: preview.viewModel.kind === "facts"
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: preview.viewModel.symbol
            size: 64
            color: Theme.colors.textTertiary
        }
        Text {
            textFormat: Text.PlainText
            objectName: "previewName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: preview.viewModel.name
            font: Theme.fonts.headline
            color: Theme.colors.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            objectName: "previewFacts"
            anchors.horizontalCenter: parent.horizontalCenter
            text: preview.viewModel.facts
            font: Theme.fonts.metadata
            color: Theme.colors.textSecondary
        }
    }
}
