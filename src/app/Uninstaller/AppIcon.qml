import QtQuick

// An installed app's icon, read and scaled off the GUI thread.
Image {
    property string bundlePath
    property real side: 36
    width: side
    height: side
    asynchronous: true
    cache: true
    sourceSize.width: side * 2
    sourceSize.height: side * 2
    source: bundlePath !== "" ? "image://appicon/" + encodeURIComponent(bundlePath) : ""
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
}
