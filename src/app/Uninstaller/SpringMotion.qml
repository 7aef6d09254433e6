import QtQuick

// A number animation that moves like a damped spring: `response` is the
// spring's period in seconds, `dampingFraction` how soon it comes to rest
// (1: no overshoot). It settles in about 1.6 periods.
NumberAnimation {
    property real response: 0.3
    property real dampingFraction: 1
    duration: Math.round(response * 1600)
    easing.type: dampingFraction >= 1 ? Easing.OutCubic : Easing.OutBack
    easing.overshoot: Math.max(0, (1 - dampingFraction) * 4)
}
