/*
 * Lists the machine's other user accounts and works out from each one's preference file whether it
 * uses Apple Intelligence. others() runs the directory tool, parse() reduces its output to account
 * names, and usage() then inspects the home folder of each name. A tool that fails to run or exits
 * with an error gives an empty list, while a preference file that cannot be judged affects only
 * its own account.
 */
#include "core/AppleIntelligence/AppleIntelligenceAccounts.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::AppleIntelligenceAccounts {

namespace {

// Runs of spaces yield no empty pieces, so the padding between the tool's columns does not matter:
// "anna     502" gives "anna" and "502".
std::vector<std::string> spaceSeparated(const std::string& line) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : line) {
        if (c == ' ') {
            if (!current.empty()) {
                pieces.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        pieces.push_back(current);
    }
    return pieces;
}

// The whole text must be a number that fits: "+502" gives 502, as from_chars itself accepts no
// plus sign, while "502x", an empty text or an overflowing number gives nothing.
std::optional<long long> decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string lowercased(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<AppleIntelligenceAccount> others() {
    const auto output = ProcessRunner::run(Locations::resolve(directoryTool),
                                           {".", "-list", "/Users", "UniqueID"}, 15);
    if (!output || !output->succeeded()) {
        return {};
    }
    std::vector<AppleIntelligenceAccount> accounts;
    for (const auto& name : parse(output->stdoutText(), static_cast<long long>(::getuid()))) {
        // The home folder is derived from the name, not asked of the directory tool.
        accounts.push_back({name, usage(Locations::resolve("/Users/" + name))});
    }
    return accounts;
}

std::vector<std::string> parse(const std::string& output, long long currentUID) {
    std::vector<std::string> names;
    for (const auto& line : nonEmptyLines(output)) {
        const auto pieces = spaceSeparated(line);
        if (pieces.size() < 2) {
            continue;
        }
        // The name is the first piece and the id the last. With a current id of 501, "anna 502" is
        // kept, while "ben 501" and "daemon 1" are dropped.
        const auto uid = decimal(pieces.back());
        if (!uid || *uid == currentUID || *uid < 500) {
            continue;
        }
        names.push_back(pieces.front());
    }
    std::sort(names.begin(), names.end());
    return names;
}

AppleIntelligenceAccount::Usage usage(const std::string& home) {
    using Usage = AppleIntelligenceAccount::Usage;
    const std::string file =
        home + "/Library/Preferences/com.apple.CloudSubscriptionFeatures.optIn.plist";
    if (::access(file.c_str(), R_OK) != 0) {
        // Without a readable file, the folder decides: if it can be read, the account counts as
        // off, otherwise nothing can be told about it.
        return ::access((home + "/Library/Preferences").c_str(), R_OK) == 0 ? Usage::off
                                                                            : Usage::unknown;
    }
    const auto preferences = PropertyList::read(file);
    if (!preferences || !preferences->is_object()) {
        return Usage::unknown;
    }
    for (const auto& [key, value] : preferences->items()) {
        // Values of other types, such as numbers or texts, are passed over, as is false.
        if (!value.is_boolean() || !value.get<bool>()) {
            continue;
        }
        const auto lower = lowercased(key);
        // A true value under an opt-out key records a refusal, so it must not count as use. The
        // key is lowercased first, so "Opted_Out" is caught as well.
        if (lower.find("opt_out") == std::string::npos &&
            lower.find("opted_out") == std::string::npos) {
            return Usage::usesAppleIntelligence;
        }
    }
    return Usage::off;
}

}  // namespace vorlo::AppleIntelligenceAccounts
