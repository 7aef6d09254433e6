#include "core/Helper/HelperConnectionAdmission.hpp"

#include <algorithm>
#include <map>

namespace vorlo {

HelperConnectionAdmission::Decision HelperConnectionAdmission::decide(const std::vector<Open>& open,
                                                                      uid_t uid) const {
    const auto held = static_cast<std::size_t>(
        std::count_if(open.begin(), open.end(), [&](const Open& c) { return c.uid == uid; }));
    if (held >= maxConnectionsPerUser_) {
        return {};
    }
    if (open.size() < maxConnections_) {
        return {true, std::nullopt};
    }
    const auto replaced = givingWay(open, held);
    return {replaced.has_value(), replaced};
}

std::optional<std::size_t> HelperConnectionAdmission::givingWay(const std::vector<Open>& open,
                                                                std::size_t held) {
    std::map<uid_t, std::size_t> holding;
    for (const Open& c : open) {
        ++holding[c.uid];
    }
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < open.size(); ++i) {
        // Oldest first: a later connection of the same user never wins a tie.
        if (open[i].idle && (!chosen || holding[open[i].uid] > holding[open[*chosen].uid])) {
            chosen = i;
        }
    }
    // A user holding none is served in anyone's idle place; one holding some
    // only in the place of a user holding at least two more, who then still
    // holds as many as the newcomer: places never swing back and forth.
    if (chosen && held > 0 && holding[open[*chosen].uid] < held + 2) {
        return std::nullopt;
    }
    return chosen;
}

}  // namespace vorlo
