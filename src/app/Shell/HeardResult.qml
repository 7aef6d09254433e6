import QtQuick
import Glimbrook

// The window's one line for a result that appears after an action without
// the focus moving to it (a scan's end, a check's answer, a sheet's
// figures): whatever is told through HeardResults. A screen reader says a
// notification as it shows, so each result hides the line and shows it again
// with the new text. It takes no room and draws nothing.
Text {
    id: heard
    textFormat: Text.PlainText
    objectName: "heardResult"
    width: 1
    height: 1
    opacity: 0
    visible: false
    text: ""
    Accessible.role: Accessible.Notification
    Accessible.name: text

    Connections {
        target: HeardResults
        function onTold(result: string) {
            heard.visible = false
            heard.text = result
            heard.visible = true
        }
    }
}
