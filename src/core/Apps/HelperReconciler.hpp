#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorlo {

// What a version reconcile found.
enum class HelperReconcileOutcome {
    notEnabled = 0,   // the daemon is not enabled: nothing was asked
    ready = 1,        // it answered exactly the expected version
    unreachable = 2,  // enabled, but no version came
    stale = 3,        // enabled, and it answered another version
};

// Keeps the registered daemon in step with the version this app expects:
// asks its version and, when it is stale or silent and this copy may repair
// it (`reload` given), reloads the registration once and asks again.
namespace HelperReconciler {

HelperReconcileOutcome reconcile(const std::function<bool()>& isEnabled,
                                 const std::string& expectedVersion,
                                 const std::function<std::optional<std::string>()>& probe,
                                 const std::function<void()>& reload);

}  // namespace HelperReconciler
}  // namespace vorlo
