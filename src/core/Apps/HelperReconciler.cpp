/*
 * Compares the version the helper reports with the expected one and, on a mismatch, reloads it at
 * most once and asks again. The enabled state and the version are both queried afresh after the
 * reload, since it can change either.
 */
#include "core/Apps/HelperReconciler.hpp"

#include "platform/Log/Log.hpp"

namespace vorlo::HelperReconciler {

namespace {

// Called only after a mismatch, so any version given here is a wrong one.
HelperReconcileOutcome notReady(const std::optional<std::string>& version) {
    return version ? HelperReconcileOutcome::stale : HelperReconcileOutcome::unreachable;
}

}  // namespace

HelperReconcileOutcome reconcile(const std::function<bool()>& isEnabled,
                                 const std::string& expectedVersion,
                                 const std::function<std::optional<std::string>()>& probe,
                                 const std::function<void()>& reload) {
    if (!isEnabled()) {
        return HelperReconcileOutcome::notEnabled;
    }
    const auto installed = probe();
    // An empty optional never equals a string, so a silent helper goes on to the repair like a
    // stale one.
    if (installed == expectedVersion) {
        return HelperReconcileOutcome::ready;
    }
    // An empty function means that this copy may not reload; the first answer then decides the
    // outcome.
    if (!reload) {
        Log::system("Glimbrook: helper not ready and this copy of Glimbrook may not reload it");
        return notReady(installed);
    }
    if (installed) {
        Log::system("Glimbrook: stale helper " + *installed + " (want " + expectedVersion +
                    "), reloading");
    } else {
        Log::system("Glimbrook: enabled helper is unreachable, reloading");
    }
    reload();
    if (!isEnabled()) {
        return HelperReconcileOutcome::notEnabled;
    }
    const auto again = probe();
    if (again == expectedVersion) {
        return HelperReconcileOutcome::ready;
    }
    Log::system("Glimbrook: helper not ready after reload (installed " +
                again.value_or("unreachable") + ", want " + expectedVersion +
                "), not sending the move");
    return notReady(again);
}

}  // namespace vorlo::HelperReconciler
