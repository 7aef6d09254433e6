#pragma once

#include <cstdint>
#include <string>

#include "core/StorageOverview/EverythingElseGroup.hpp"

namespace vorlo {

// One measured folder as a group shows it: the bytes attributed to it (its
// measured size minus what was claimed inside it before) beside its size.
struct EverythingElseFolder {
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t measuredBytes = 0;
    EverythingElseGroup group = EverythingElseGroup::otherApps;

    const std::string& id() const { return path; }
    // The last path component; a media library without its extension.
    std::string name() const;
    // `name`, without a ten-character team prefix ("ABCDE12345.group.x" shows
    // as "group.x").
    std::string displayName() const;

    friend bool operator==(const EverythingElseFolder&, const EverythingElseFolder&) = default;
};

}  // namespace vorlo
