/*
 * Puts one lasting forwarding object in front of the process table, so a test can swap what is
 * read while callers keep their reference. Its queries load a shared atomic pointer and go to the
 * replacement, or to the machine's table when the pointer is null.
 */
#include "platform/ProcessTable/ProcessTable.hpp"

#include <atomic>

namespace vorlo {

namespace {

std::atomic<const ProcessTable*> replacedTable{nullptr};

// What `live()` hands out: the machine's table, or the one a test put in
// place, looked up on every call.
class LiveProcessTable final : public ProcessTable {
  public:
    std::vector<ProcessInfo> processes() const override { return current().processes(); }
    std::optional<ProcessInfo> process(int pid) const override { return current().process(pid); }
    // Forwarded as well, so a table's own override is used and not the base class's lookup.
    bool isAlive(int pid) const override { return current().isAlive(pid); }
    std::optional<ListedProcess> listed(int pid, std::uint64_t startTime) const override {
        return current().listed(pid, startTime);
    }

  private:
    static const ProcessTable& current() {
        const ProcessTable* replaced = replacedTable.load();
        return replaced != nullptr ? *replaced : ProcessTable::system();
    }
};

}  // namespace

const ProcessTable& ProcessTable::live() {
    static const LiveProcessTable table;
    return table;
}

const ProcessTable* ProcessTable::setLiveForTesting(const ProcessTable* table) {
    // The table is not owned: it must outlive its time in place. Passing the returned pointer back
    // restores the earlier state.
    return replacedTable.exchange(table);
}

bool ProcessTable::isAlive(int pid) const {
    return process(pid).has_value();
}

std::optional<ProcessInfo> FakeProcessTable::process(int pid) const {
    for (const auto& entry : entries) {
        // With duplicate pids the first entry wins.
        if (entry.pid == pid) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<ListedProcess> FakeProcessTable::listed(int pid, std::uint64_t startTime) const {
    const auto entry = process(pid);
    // For an entry that started at 500, a `startTime` of 500 or 0 gives a listing and 400 gives
    // nothing.
    if (!entry || (startTime != 0 && entry->startTime != startTime)) {
        return std::nullopt;
    }
    return ListedProcess{pid, entry->startTime, nullptr};
}

}  // namespace vorlo
