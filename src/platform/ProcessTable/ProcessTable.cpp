#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo {

bool ProcessTable::isAlive(int pid) const {
    return process(pid).has_value();
}

std::optional<ProcessInfo> FakeProcessTable::process(int pid) const {
    for (const auto& entry : entries) {
        if (entry.pid == pid) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace vorlo
