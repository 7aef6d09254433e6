import QtQuick
import Glimbrook

// A removal button's label: the title, and while something is selected the
// selection's size in parentheses. The title fades into a new one, the size
// rolls, the suffix fades in and slides out towards the trailing edge as it
// goes, and the text area springs to its new width; nothing moves under
// Reduce Motion. Heard as one element: the title, or the title with what is
// selected.
Row {
    id: label
    property string inactiveTitle
    property string activeTitle
    property int selectedCount: 0
    // The selection's size; below 0 while it is not known.
    property real selectedBytes: -1
    property string systemImage
    property bool reduceMotion: WindowControls.reduceMotion
    property font font: Theme.fonts.headline
    property color color: Theme.colors.textPrimary
    readonly property var parts: WindowControls.deleteActionLabel(inactiveTitle, activeTitle,
                                                               selectedCount, selectedBytes)
    readonly property bool showsSuffix: parts.size !== ""
    // The first layout takes the text's width at once; later ones animate.
    property bool measured: false
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: parts.spoken
    Component.onCompleted: {
        suffix.size = parts.size
        measured = true
    }

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        symbol: label.systemImage
        size: 15
        color: label.color
        Accessible.ignored: true
    }
    Item {
        id: area
        objectName: "deleteLabelText"
        anchors.verticalCenter: parent.verticalCenter
        width: title.implicitWidth + (label.showsSuffix ? suffix.implicitWidth : 0)
        height: Math.max(title.implicitHeight, suffix.implicitHeight)
        clip: true
        Behavior on width {
            enabled: label.measured && !label.reduceMotion
            SpringAnimation { spring: 4; damping: 0.92; epsilon: 0.5 }
        }

        Text {
            id: title
            textFormat: Text.PlainText
            objectName: "deleteLabelTitle"
            text: label.parts.title
            font: label.font
            color: label.color
            Accessible.ignored: true
            onTextChanged: if (label.measured && !label.reduceMotion) titleFade.restart()
            NumberAnimation on opacity {
                id: titleFade
                running: false
                from: 0
                to: 1
                duration: 250
                easing.type: Easing.InOutQuad
            }
        }
        // Keeps the last size while it slides out.
        Row {
            id: suffix
            objectName: "deleteLabelSuffix"
            property string size: ""
            property real slide: 0
            x: title.implicitWidth + (label.showsSuffix ? 0 : slide)
            opacity: label.showsSuffix ? 1 : 0
            spacing: 0
            Accessible.ignored: true
            Behavior on opacity {
                enabled: label.measured && !label.reduceMotion
                NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
            }
            Text { textFormat: Text.PlainText; text: " ("; font: label.font; color: label.color; Accessible.ignored: true }
            NumericRollText {
                objectName: "deleteLabelSize"
                text: suffix.size
                font: Theme.numbersFont("headline")
                color: label.color
                reduceMotion: label.reduceMotion
                duration: 500
                easingType: Easing.InOutQuad
                Accessible.ignored: true
            }
            Text { textFormat: Text.PlainText; text: ")"; font: label.font; color: label.color; Accessible.ignored: true }
        }
    }

    // The suffix leaves towards the trailing edge; it comes back in place.
    onShowsSuffixChanged: {
        if (showsSuffix) {
            leaving.stop()
            suffix.slide = 0
        } else if (measured && !reduceMotion) {
            leaving.restart()
        }
    }
    onPartsChanged: if (parts.size !== "") suffix.size = parts.size
    NumberAnimation {
        id: leaving
        target: suffix
        property: "slide"
        from: 0
        to: suffix.implicitWidth
        duration: 250
        easing.type: Easing.InOutQuad
    }
}
