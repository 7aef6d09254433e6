#pragma once

#include "core/SelfUninstall/SelfUninstallPolicy.hpp"

namespace vorlo {

// How moving the bundle ended: refused by the policy (with why), moved, or
// failed in the system's move.
struct SelfUninstallAppMove {
    enum class Kind { refused, moved, failed };
    Kind kind = Kind::failed;
    SelfUninstallPolicy::Refusal refusal = SelfUninstallPolicy::Refusal::notThisApp;

    static SelfUninstallAppMove refused(SelfUninstallPolicy::Refusal why) {
        return {Kind::refused, why};
    }
    static SelfUninstallAppMove moved() { return {Kind::moved, {}}; }
    static SelfUninstallAppMove failed() { return {Kind::failed, {}}; }
    friend bool operator==(const SelfUninstallAppMove& a, const SelfUninstallAppMove& b) {
        return a.kind == b.kind && (a.kind != Kind::refused || a.refusal == b.refusal);
    }
};

}  // namespace vorlo
