#include "platform/MainActor/MainActor.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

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

void MainActor::setShared(MainActor* actor) {
    sharedActor.store(actor);
}

bool MainActor::isOnMainThread() {
    MainActor* actor = sharedActor.load();
    return actor != nullptr && actor->isMainThread();
}

}  // namespace vorlo
