#pragma once

#include <string>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceAccount.hpp"

// The other local accounts of the machine, which share the models, and whether
// each has turned Apple Intelligence on. Nothing here fails: what cannot be
// listed gives no accounts, what cannot be read `unknown`.
namespace vorlo::AppleIntelligenceAccounts {

inline constexpr const char* directoryTool = "/usr/bin/dscl";

// The other accounts, sorted by name. Blocks while the directory tool runs
// (at most 15 seconds): call it off the main actor.
std::vector<AppleIntelligenceAccount> others();
// The account names of the directory tool's "name uid" lines with an id of
// 500 or more other than `currentUID`, sorted.
std::vector<std::string> parse(const std::string& output, long long currentUID);
// Whether the account whose home folder is `home` has turned Apple Intelligence on.
AppleIntelligenceAccount::Usage usage(const std::string& home);

}  // namespace vorlo::AppleIntelligenceAccounts
