/*
 * Keeps one process-wide test for a running clean behind a mutex and supplies the wording of the
 * quit question.
 */
#include "core/Screens/Shell/CleaningQuitGuard.hpp"

#include <mutex>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::mutex& testMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<bool()>& installedTest() {
    static std::function<bool()> test;
    return test;
}

}  // namespace

void CleaningQuitGuard::setIsCleaningActive(std::function<bool()> test) {
    std::lock_guard lock(testMutex());
    installedTest() = std::move(test);
}

bool CleaningQuitGuard::isCleaningActive() {
    std::function<bool()> test;
    {
        std::lock_guard lock(testMutex());
        // The copy is called after the lock is released, so a test may itself install another
        // without deadlock. It can still run after being replaced, so what it captures must live
        // on.
        test = installedTest();
    }
    return test && test();
}

// `quitsOnResponse` takes index 0 as quitting, so the button order matters.
CleaningQuitGuard::Alert CleaningQuitGuard::alert() {
    return {Bundle::localizedString("Glimbrook is still cleaning"),
            Bundle::localizedString("Glimbrook is still cleaning. Quitting now may leave some "
                                    "items partially removed."),
            {Bundle::localizedString("Quit Anyway"), Bundle::localizedString("Keep Cleaning")}};
}

}  // namespace vorlo
