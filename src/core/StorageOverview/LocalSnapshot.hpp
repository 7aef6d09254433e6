#pragma once

#include <chrono>
#include <string>

namespace vorlo {

// One Time Machine local snapshot as the backup tool lists it.
struct LocalSnapshot {
    std::string name;
    // "YYYY-MM-DD-HHMMSS": what the tool's delete command takes.
    std::string stamp;
    std::chrono::system_clock::time_point date;

    // A snapshot of the last backup (its name ends with ".backup").
    bool isFromLastBackup() const;

    friend bool operator==(const LocalSnapshot&, const LocalSnapshot&) = default;
};

}  // namespace vorlo
