import QtQuick
import Glimbrook

// The clock a row restored from the last scan shows in place of its check box.
SymbolIcon {
    width: 14
    horizontalAlignment: Text.AlignHCenter
    symbol: "clock.arrow.circlepath"
    size: 11
    color: Theme.colors.textTertiary
    Accessible.ignored: true
}
