#pragma once

#include <string>

namespace vorlo {

// The behaviour of the app's search field: Escape clears, then unfocuses;
// the clear button empties and focuses; Find focuses and selects the whole
// text; a click elsewhere ends the editing. The host owns the query text.
class CapsuleSearchFieldState {
  public:
    explicit CapsuleSearchFieldState(std::string& query) : query_(query) {}

    bool hasText() const { return !query_.empty(); }
    bool isFocused() const { return isFocused_; }
    // An outside-click watch is installed exactly while the field has focus.
    bool isWatchingOutsideClicks() const { return isWatching_; }
    // How many watches were installed in all (one per focus).
    int watchesInstalled() const { return watchesInstalled_; }

    void escape();
    void clearButton();
    // Answers whether the whole text is to be selected now.
    bool find();
    // The focus moved; answers whether the whole text is to be selected now.
    bool focusChanged(bool focused);
    // A click landed elsewhere in the window: unless it hit the editor
    // itself, the editing ends.
    void outsideClick(bool hitsEditor);
    void disappear();

  private:
    std::string& query_;
    bool isFocused_ = false;
    bool selectsAllOnFocus_ = false;
    bool isWatching_ = false;
    int watchesInstalled_ = 0;
};

}  // namespace vorlo
