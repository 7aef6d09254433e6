import QtQuick
import Glimbrook

// A figure or status line of the Overview that rolls to its new text with
// the Overview's number motion; under Reduce Motion, or while hidden, the new
// text simply replaces the old.
NumericRollText {
    duration: OverviewMotion.number.duration
    easingType: OverviewMotion.number.easingType
}
