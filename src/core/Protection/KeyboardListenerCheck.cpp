#include "core/Protection/KeyboardListenerCheck.hpp"

#include <map>

#include "platform/Bundle/Bundle.hpp"
#include "platform/KeyboardReaders/KeyboardReaders.hpp"

namespace vorlo {

namespace {

// Says why, where the reason is known: the user can do something about a
// refused access, and nothing about a machine without input devices.
const char* failureText(KeyboardReaders::Failure failure) {
    switch (failure) {
        case KeyboardReaders::Failure::noInputDevices:
            return "macOS could not list keyboard listeners: no input devices are readable.";
        case KeyboardReaders::Failure::accessDenied:
            return "macOS could not list keyboard listeners: access to the input devices was "
                   "denied.";
        case KeyboardReaders::Failure::cannotList:
            return "macOS could not list keyboard listeners.";
        case KeyboardReaders::Failure::cannotRead:
            break;
    }
    return "macOS could not read keyboard listeners.";
}

}  // namespace

std::string KeyboardListenerCheck::result(const KeyboardReaders& readers) {
    const auto found = readers.readers();
    if (!found) {
        return Bundle::localizedString(failureText(found.error()));
    }
    // By process id, ascending; a process holding two devices counts once.
    std::map<int, std::string> names;
    for (const auto& reader : *found) {
        names.emplace(reader.pid, reader.name);
    }
    if (names.empty()) {
        return Bundle::localizedString("No active keyboard event taps reported by macOS.");
    }
    std::string text =
        Bundle::localizedString("Active keyboard listeners. Some may be legitimate.");
    for (const auto& [pid, name] : names) {
        text += "\n" + (name.empty() ? Bundle::localizedString("Process") : name) + " (PID " +
                std::to_string(pid) + ")";
    }
    return text;
}

}  // namespace vorlo
