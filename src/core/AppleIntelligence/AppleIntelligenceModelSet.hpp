#pragma once

#include <string>

#include "core/AppleIntelligence/AppleIntelligenceRecovery.hpp"

namespace vorlo {

// One on-device model asset set the system's asset service keeps; its id is
// `name`.
struct AppleIntelligenceModelSet {
    // The name the asset service knows the set by.
    std::string name;
    // The automatic-asset type the set's assets are stored under: it prefixes
    // the descriptor file names, names the asset folder and is what the
    // download-block profile blocks.
    std::string assetType;
    std::string title;
    AppleIntelligenceRecovery recovery;

    const std::string& id() const { return name; }
    friend bool operator==(const AppleIntelligenceModelSet&,
                           const AppleIntelligenceModelSet&) = default;
};

}  // namespace vorlo
