import QtQuick
import Glimbrook

// The shell's one line for a result that appears after an action without the
// focus moving to it, such as a scan's end. A screen reader says a
// notification as it shows, so each result hides the line and shows it again
// with the new text. It takes no room and draws nothing.
Text {
    id: heard
    textFormat: Text.PlainText
    required property MainWindowViewModel windowModel
    objectName: "heardResult"
    width: 1
    height: 1
    opacity: 0
    visible: false
    text: ""
    Accessible.role: Accessible.Notification
    Accessible.name: text

    Connections {
        target: heard.windowModel
        function onResultAppeared(result: string) {
            heard.visible = false
            heard.text = result
            heard.visible = result !== ""
        }
    }
}
