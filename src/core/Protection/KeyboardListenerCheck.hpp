#pragma once

#include <string>

namespace vorlo {

class KeyboardReaders;

// The keystroke-monitor check of the Protection tab: one text that lists the
// programs able to read the keyboard, each process once, by process id.
struct KeyboardListenerCheck {
    static std::string result(const KeyboardReaders& readers);
};

}  // namespace vorlo
