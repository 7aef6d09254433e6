#pragma once

#include <functional>

namespace vorlo {

// The Find behaviour a screen's search field offers to the main menu: the
// menu's Find item runs it; a screen without a search field offers none.
struct FindAction {
    std::function<void()> perform;

    void operator()() const {
        if (perform) {
            perform();
        }
    }

    // Selects the whole text of the field being edited, on a later turn of the
    // main actor (never inside the call). When focus is then not in a text
    // field, nothing happens.
    static void selectAllInFieldEditor();

    // How the desktop selects the text of the focused field: false when the
    // focus is not in a text field. The app installs it; none: nothing.
    static std::function<bool()>& selectAllInFocusedTextField();
};

}  // namespace vorlo
