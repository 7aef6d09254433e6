#pragma once

#include <cstddef>
#include <functional>

namespace vorlo {

// The removal road an item came by; a retry of a failed item takes the same road.
//  - cache: a cleaning batch;
//  - userSelected: picked by the user (large files, apps, leftovers); `isAIModel`
//    marks a file offered as an AI model file, `privilegedEligible` lets the
//    privileged helper move it when the plain move fails;
//  - lockedUninstall: part of an app uninstall that macOS would not let the app
//    move, finished later by the uninstall.
// Equality and hashing cover the case and its payload.
struct DeletionRoute {
    enum class Kind { cache, userSelected, lockedUninstall };

    Kind kind = Kind::cache;
    bool isAIModel = false;
    bool privilegedEligible = false;

    static DeletionRoute cache() { return {}; }
    static DeletionRoute userSelected(bool isAIModel, bool privilegedEligible) {
        return {Kind::userSelected, isAIModel, privilegedEligible};
    }
    static DeletionRoute lockedUninstall() { return {Kind::lockedUninstall, false, false}; }

    friend bool operator==(const DeletionRoute&, const DeletionRoute&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::DeletionRoute> {
    std::size_t operator()(const vorlo::DeletionRoute& route) const noexcept {
        return static_cast<std::size_t>(route.kind) * 4 + (route.isAIModel ? 2 : 0) +
               (route.privilegedEligible ? 1 : 0);
    }
};
