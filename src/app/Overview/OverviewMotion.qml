pragma Singleton
import QtQuick

// The Overview's two motions, made once and shared by every view that moves:
// changing figures and status lines ease in and out over 0.45 s; the
// startup-disk bar's segments ease out over 0.6 s to their new places.
QtObject {
    component Curve: QtObject {
        required property int duration
        required property int easingType
    }
    readonly property Curve number: Curve {
        duration: 450
        easingType: Easing.InOutQuad
    }
    readonly property Curve bar: Curve {
        duration: 600
        easingType: Easing.OutQuad
    }
}
