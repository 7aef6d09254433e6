#pragma once

class QObject;
class QLatin1String;

namespace vorlo {

// Tells the AT-SPI bus that a state of an accessible object changed, for the
// states Qt's bridge of this version does not pass on: it turns a state
// change into an AT-SPI signal only for checked, active and enabled, so a
// reader would never hear, for one, a button's expanded state change. The
// signal is the one the bridge sends for those, from the bridge's own
// connection, so a reader takes it for the object it already knows.
class AtSpiStateChange {
  public:
    // The object's `state` (an AT-SPI state name, such as "expanded") is now
    // `value`. Nothing while no bridge is connected (no reader, another
    // platform).
    static void send(QObject* object, QLatin1String state, bool value);
};

}  // namespace vorlo
