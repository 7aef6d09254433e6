import QtQuick
import QtQuick.Controls

// The preview window: the item itself when it can be drawn, else its facts.
ApplicationWindow {
    id: preview
    objectName: "previewWindow"
    title: Preview.name
    width: 640
    height: 520
    color: Theme.colors.surfaceRaised
    font: Theme.fonts.body

    Image {
        objectName: "previewImage"
        anchors.fill: parent
        anchors.margins: 16
        visible: Preview.kind === "image"
        source: Preview.imageSource
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }

    ScrollView {
        anchors.fill: parent
        visible: Preview.kind === "text"
        TextArea {
            objectName: "previewText"
            readOnly: true
            text: Preview.kind === "text" ? Preview.text : ""
            font: Theme.fonts.metadata
            color: Theme.colors.textPrimary
            wrapMode: TextEdit.Wrap
            background: null
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: Preview.kind === "facts"
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: Preview.symbol
            size: 64
            color: Theme.colors.textTertiary
        }
        Text {
            objectName: "previewName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Preview.name
            font: Theme.fonts.headline
            color: Theme.colors.textPrimary
        }
        Text {
            objectName: "previewFacts"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Preview.facts
            font: Theme.fonts.metadata
            color: Theme.colors.textSecondary
        }
    }
}
