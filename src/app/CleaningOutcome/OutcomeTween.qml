import QtQuick

// A number that moves to each new target with the animation the overlay's
// state gave that change: {curve: "none" | "easeOut" | "easeInOut" | "spring",
// duration (s), damping}.
Item {
    id: tween
    property real value: 0
    property real target: 0
    visible: false

    function go(to, animation) {
        if (to === target && (motion.running || value === to)) {
            return
        }
        target = to
        motion.stop()
        if (!animation || animation.curve === "none" || animation.duration <= 0) {
            value = to
            return
        }
        motion.from = value
        motion.to = to
        if (animation.curve === "spring") {
            // A damped spring: its response stretched to the time it takes to
            // settle, with the overshoot of its damping.
            motion.duration = Math.round(animation.duration * 1600)
            motion.easing.type = Easing.OutBack
            motion.easing.overshoot = Math.max(0, (1 - animation.damping) * 4)
        } else {
            motion.duration = Math.round(animation.duration * 1000)
            motion.easing.type = animation.curve === "easeOut" ? Easing.OutCubic : Easing.InOutQuad
        }
        motion.start()
    }

    NumberAnimation {
        id: motion
        target: tween
        property: "value"
    }
}
