#pragma once

#include <sdbus-c++/sdbus-c++.h>

namespace vorlo::SessionBus {

// The process's one connection to the desktop session bus, made on first use
// and served by its own event-loop thread (signal handlers and asynchronous
// replies run there, never on the main actor). Nothing when there is no
// session bus; a later call tries again.
sdbus::IConnection* connection();

}  // namespace vorlo::SessionBus
