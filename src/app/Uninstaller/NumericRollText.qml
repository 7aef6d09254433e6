import QtQuick

// A figure that rolls to its new value: the old text slides up and fades
// while the new one comes in from below. Under Reduce Motion, or while
// hidden, the new figure simply replaces the old.
Item {
    id: roll
    property string text: ""
    property font font
    property color color
    property int horizontalAlignment: Text.AlignLeft
    property int elide: Text.ElideNone
    property bool reduceMotion: false
    // How long a roll takes, and its curve.
    property int duration: 220
    property int easingType: Easing.OutCubic
    // Whether a roll is under way.
    readonly property bool isRolling: rolling.running
    // The text shown once a roll ends, for what is drawn over it.
    readonly property alias shownText: shown

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight
    baselineOffset: shown.baselineOffset
    // Clipped only while the figures slide: a clip of its own would keep the
    // renderer from drawing a list's figures together with its other rows.
    clip: rolling.running
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // Shows the current figure at once, ending a roll (a row a list hands
    // to another app shows that app's figure, not a roll to it).
    function settle() {
        rolling.stop()
        leaving.text = ""
        shown.y = 0
        shown.opacity = 1
        shown.text = text
    }

    onTextChanged: {
        if (reduceMotion || !visible || shown.text === "" || text === "") {
            settle()
            return
        }
        leaving.text = shown.text
        shown.text = text
        rolling.restart()
    }
    Component.onCompleted: shown.text = text

    Text {
        id: leaving
        textFormat: Text.PlainText
        width: roll.width
        horizontalAlignment: roll.horizontalAlignment
        elide: roll.elide
        font: roll.font
        color: roll.color
        opacity: 0
        Accessible.ignored: true
    }
    Text {
        id: shown
        textFormat: Text.PlainText
        width: roll.width
        horizontalAlignment: roll.horizontalAlignment
        elide: roll.elide
        font: roll.font
        color: roll.color
        Accessible.ignored: true
    }

    SequentialAnimation {
        id: rolling
        ParallelAnimation {
            NumberAnimation { target: leaving; property: "y"; from: 0; to: -roll.height * 0.7; duration: roll.duration; easing.type: roll.easingType }
            NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: roll.duration; easing.type: roll.easingType }
            NumberAnimation { target: shown; property: "y"; from: roll.height * 0.7; to: 0; duration: roll.duration; easing.type: roll.easingType }
            NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: roll.duration; easing.type: roll.easingType }
        }
        PropertyAction { target: leaving; property: "text"; value: "" }
    }
}
