#pragma once

#include <string>

namespace vorlo {

// Another local account that shares the models; its id is `name`.
struct AppleIntelligenceAccount {
    enum class Usage { usesAppleIntelligence, off, unknown };
    std::string name;
    Usage usage = Usage::unknown;

    friend bool operator==(const AppleIntelligenceAccount&,
                           const AppleIntelligenceAccount&) = default;
};

}  // namespace vorlo
