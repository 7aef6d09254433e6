#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The JSON array files of the hand-off folder ("app-folders.json",
// "drive-apps.json"), which the app writes and the watch agent reads. A
// damaged file never costs the user the entries that still decode: readers
// keep those, and the first rewrite moves the damaged original aside
// ("<name>.damaged-<time>"). Every read-modify-write holds one lock shared by
// all processes, so two writers never lose each other's change.
namespace vorlo::HandoffStateFile {

struct Contents {
    // The array's elements; empty when the file is missing or unreadable.
    std::vector<nlohmann::json> elements;
    // The file exists but is not a readable JSON array, or (set by the
    // caller) an element of it did not decode.
    bool damaged = false;
};

// The file's elements; a link, a folder, bad JSON or anything but an array
// reads as damaged and empty.
Contents read(const std::string& path);

// Under the lock: reads the file, hands it to `change`, and writes the array
// that returns (nothing: leaves the file as it is), pretty-printed with
// sorted keys, atomically, keeping a damaged original aside. False when the
// folder or the lock cannot be made or the write failed; the file is then
// unchanged.
bool update(const std::string& path,
            const std::function<std::optional<nlohmann::json>(Contents&)>& change);

}  // namespace vorlo::HandoffStateFile
