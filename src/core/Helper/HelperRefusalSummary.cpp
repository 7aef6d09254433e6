/*
 * Builds one log line from the request's paths and the map of those that failed: the totals, the
 * counts by reason, then the first few names. The names pass through `loggable`, since the peer
 * chose their text.
 */
#include "core/Helper/HelperRefusalSummary.hpp"

#include <set>

#include "core/Helper/HelperRequestPath.hpp"

namespace vorlo::HelperRefusalSummary {

namespace {

std::string reasonText(std::int64_t code) {
    return code == -1 ? std::string("outside allowed locations") : "errno " + std::to_string(code);
}

// "2 outside allowed locations, 1 errno 36", the reasons in the order of their
// error numbers.
std::string countsByReason(const std::map<std::string, std::int64_t>& failureCodes) {
    // Sorted by code, so -1 comes before every errno: /a with 36, /b and /c with -1 give "2
    // outside allowed locations, 1 errno 36".
    std::map<std::int64_t, std::size_t> counts;
    for (const auto& [path, code] : failureCodes) {
        ++counts[code];
    }
    std::string text;
    for (const auto& [code, count] : counts) {
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + reasonText(code);
    }
    return text;
}

// The first few paths not moved, in request order, each once.
std::string firstPaths(const std::vector<std::string>& requestPaths,
                       const std::map<std::string, std::int64_t>& failureCodes) {
    std::set<std::string> named;
    std::string text;
    for (const std::string& path : requestPaths) {
        if (named.size() == shownPaths) {
            break;
        }
        // The insert succeeds only for a path not named yet, so one requested twice takes a single
        // place of `shownPaths`.
        if (failureCodes.contains(path) && named.insert(path).second) {
            text += (text.empty() ? "" : ", ") + HelperRequestPath::loggable(path);
        }
    }
    if (failureCodes.size() > named.size()) {
        text += ", …";
    }
    return text;
}

}  // namespace

std::string line(const std::vector<std::string>& requestPaths,
                 const std::map<std::string, std::int64_t>& failureCodes) {
    if (failureCodes.empty()) {
        return {};
    }
    // The first number counts distinct paths, the second every entry with its repeats: /a, /a, /b
    // with both paths refused reads "2 of 3".
    return std::to_string(failureCodes.size()) + " of " + std::to_string(requestPaths.size()) +
           " sources not moved (" + countsByReason(failureCodes) +
           "): " + firstPaths(requestPaths, failureCodes);
}

}  // namespace vorlo::HelperRefusalSummary
