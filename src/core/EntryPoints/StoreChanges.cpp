/*
 * Suspends a task until a condition on the store holds or the task is cancelled, rechecking after
 * each store change.
 */
#include "core/EntryPoints/StoreChanges.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo::StoreChanges {

MainTask<void> until(VorloStore& store, std::function<bool()> holds) {
    while (!holds() && !currentTaskIsCancelled()) {
        MainFuture<bool> changed;
        const Subscription token = store.subscribe([changed] { changed.set(true); });
        co_await changed;
    }
}

}  // namespace vorlo::StoreChanges
