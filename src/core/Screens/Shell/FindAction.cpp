/*
 * Keeps one process-wide handler for selecting text and runs it from a task posted to the main
 * actor.
 */
#include "core/Screens/Shell/FindAction.hpp"

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

std::function<bool()>& FindAction::selectAllInFocusedTextField() {
    static std::function<bool()> effect;
    return effect;
}

void FindAction::selectAllInFieldEditor() {
    MainActor::shared().post([] {
        // Looked up when the task runs, so a handler installed after the post is still used.
        if (const auto& effect = selectAllInFocusedTextField()) {
            effect();
        }
    });
}

}  // namespace vorlo
