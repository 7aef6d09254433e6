/*
 * Holds the process-wide pointer to the installed main actor. Storing it transfers no ownership,
 * and null means none is installed: shared() then aborts, while the other lookups return false.
 * Each lookup loads it once, so its check and its use see the same value.
 */
#include "platform/MainActor/MainActor.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vorlo {

namespace {
std::atomic<MainActor*> sharedActor{nullptr};
}

MainActor& MainActor::shared() {
    MainActor* actor = sharedActor.load();
    if (actor == nullptr) {
        std::fputs("Glimbrook: no main actor was installed\n", stderr);
        std::abort();
    }
    return *actor;
}

bool MainActor::postIfInstalled(Task task) {
    MainActor* actor = sharedActor.load();
    if (actor == nullptr) {
        return false;
    }
    actor->post(std::move(task));
    return true;
}

void MainActor::setShared(MainActor* actor) {
    sharedActor.store(actor);
}

bool MainActor::isOnMainThread() {
    MainActor* actor = sharedActor.load();
    return actor != nullptr && actor->isMainThread();
}

}  // namespace vorlo
