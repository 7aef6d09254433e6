import QtQuick
import Glimbrook

// A figure of the Overview that rolls to its new value with the Overview's
// number motion (ease-in-out, 0.45 s); under Reduce Motion, or while hidden,
// the new figure simply replaces the old.
NumericRollText {
    duration: 450
    easingType: Easing.InOutQuad
}
