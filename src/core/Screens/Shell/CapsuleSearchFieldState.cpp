/*
 * Sends the field's focus changes through `focusChanged`, which keeps the outside-click watch in
 * step and uses up the pending wish to select all.
 */
#include "core/Screens/Shell/CapsuleSearchFieldState.hpp"

namespace vorlo {

void CapsuleSearchFieldState::escape() {
    if (hasText()) {
        query_.clear();
    } else {
        focusChanged(false);
    }
}

void CapsuleSearchFieldState::clearButton() {
    query_.clear();
    focusChanged(true);
}

bool CapsuleSearchFieldState::find() {
    if (isFocused_) {
        return true;
    }
    // Has to be set before the focus moves, because `focusChanged` reads it and then resets it.
    selectsAllOnFocus_ = true;
    return focusChanged(true);
}

bool CapsuleSearchFieldState::focusChanged(bool focused) {
    // A repeated report changes nothing, so clearing an already focused field installs no second
    // watch.
    if (focused == isFocused_) {
        return false;
    }
    isFocused_ = focused;
    bool selectAll = false;
    if (focused) {
        if (!isWatching_) {
            isWatching_ = true;
            ++watchesInstalled_;
        }
        selectAll = selectsAllOnFocus_;
    } else {
        isWatching_ = false;
    }
    selectsAllOnFocus_ = false;
    return selectAll;
}

void CapsuleSearchFieldState::outsideClick(bool hitsEditor) {
    if (isFocused_ && !hitsEditor) {
        focusChanged(false);
    }
}

void CapsuleSearchFieldState::disappear() {
    isWatching_ = false;
}

}  // namespace vorlo
