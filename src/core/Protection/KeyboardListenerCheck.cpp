#include "core/Protection/KeyboardListenerCheck.hpp"

#include <map>

#include "platform/Bundle/Bundle.hpp"
#include "platform/KeyboardReaders/KeyboardReaders.hpp"

namespace vorlo {

std::string KeyboardListenerCheck::result(const KeyboardReaders& readers) {
    const auto found = readers.readers();
    if (!found) {
        return Bundle::localizedString(found.error() == KeyboardReaders::Failure::cannotList
                                           ? "macOS could not list keyboard listeners."
                                           : "macOS could not read keyboard listeners.");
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
