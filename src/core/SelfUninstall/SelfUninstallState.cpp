/*
 * Holds the settings domain chosen for removal and carries out the quit that follows a
 * self-uninstall. The domain is kept twice: a plain copy for main-actor code, and one behind a
 * mutex that finishQuit fills for the exit handler. Clearing and terminating go through effects(),
 * where an empty function is skipped.
 */
#include "core/SelfUninstall/SelfUninstallState.hpp"

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "core/Utilities/MainTask.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo::SelfUninstallState {

namespace {

constexpr int sheetPolls = 40;
constexpr auto sheetPollInterval = std::chrono::milliseconds(50);

std::optional<std::string>& domainToClear() {
    static std::optional<std::string> domain;
    return domain;
}

// Read by the exit handler, which may run on another thread than the main one.
std::mutex& exitLock() {
    static std::mutex lock;
    return lock;
}
std::optional<std::string>& domainToClearAtExit() {
    static std::optional<std::string> domain;
    return domain;
}

void clearDefaults(const std::string& domain) {
    if (auto& clear = effects().clearDomain) {
        clear(domain);
    }
}

// Copies the domain under the lock and clears after releasing it, so the callback does not run
// with the mutex held.
void clearAtExit() {
    std::optional<std::string> domain;
    {
        std::lock_guard guard(exitLock());
        domain = domainToClearAtExit();
    }
    if (domain) {
        clearDefaults(*domain);
    }
}

TaskScope& quitTasks() {
    static TaskScope scope;
    return scope;
}

// An unset sheet check counts as no sheet, and a sheet still open after the last poll does not
// hold back terminate.
MainTask<void> terminateOnceSheetsClosed() {
    for (int poll = 0; poll < sheetPolls; ++poll) {
        const auto& hasSheet = effects().anyWindowHasSheet;
        if (hasSheet && hasSheet()) {
            co_await sleepFor(sheetPollInterval);
        }
    }
    if (auto& terminate = effects().terminate) {
        terminate();
    }
}

}  // namespace

Effects& effects() {
    static Effects live{nullptr, nullptr, [](const std::string& /*domain*/) {
                            // This desktop keeps the app's one settings domain in one file.
                            UserDefaults::standard().removePersistentDomain();
                        }};
    return live;
}

const std::optional<std::string>& defaultsDomainToClear() {
    return domainToClear();
}

void setDefaultsDomainToClear(std::optional<std::string> domain) {
    domainToClear() = std::move(domain);
}

bool clearsDefaultsOnQuit() {
    return domainToClear().has_value();
}

void finishQuit() {
    const auto domain = domainToClear();
    if (!domain) {
        return;
    }
    clearDefaults(*domain);
    {
        std::lock_guard guard(exitLock());
        domainToClearAtExit() = domain;
    }
    // Registration comes last because exit handlers and static destructors run in reverse order:
    // the mutex, the domain copy and effects(), all first used before this line, still exist when
    // clearAtExit runs.
    std::atexit(clearAtExit);
}

void quitClosingSheet(std::function<void()> closeSheet) {
    if (closeSheet) {
        closeSheet();
    }
    quitTasks().spawn(terminateOnceSheetsClosed());
}

}  // namespace vorlo::SelfUninstallState
