import QtQuick
import Glimbrook

// The edge of a chip row that continues out of sight: the chips fade into
// the surface under a chevron pointing where more of them lie. Drawn over the
// row; clicks pass through to the chips beneath.
Rectangle {
    id: edge
    // At the row's start (more chips before) rather than its end.
    property bool leading: false
    property bool shown: false
    readonly property color surface: Theme.colors.fileCleanupSurface
    // The surface itself, see-through: a fade without a grey fringe.
    readonly property color clear: Qt.rgba(surface.r, surface.g, surface.b, 0)

    width: 36
    height: parent ? parent.height : 0
    visible: shown
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: edge.leading ? edge.surface : edge.clear }
        GradientStop { position: edge.leading ? 0.4 : 0.6; color: edge.surface }
        GradientStop { position: 1; color: edge.leading ? edge.clear : edge.surface }
    }

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: edge.leading ? parent.left : undefined
        anchors.right: edge.leading ? undefined : parent.right
        symbol: edge.leading ? "chevron.left" : "chevron.right"
        size: 14
        color: Theme.colors.textSecondary
    }
}
