#pragma once

#include <string>
#include <vector>

#include "core/EntryPoints/MenuState.hpp"

namespace vorlo {

// What the menu-bar panel draws for a state: its status texts, the cleaning
// bar, whether the status is dimmed and which rows may be chosen.
struct MenuBarPanel {
    // The phrases of the checking line, in the order they cycle.
    static const std::vector<std::string>& checkingPhrases();
    // The bar's width as a share of the track: 0 to 1.
    static double barFraction(double fraction);

    static MenuBarPanel of(const MenuState& state);

    // `ready`: the formatted bytes; `cleaning`: "Cleaning…"; `clear`: "You're
    // all clear"; `cleaned`: "Moved <size> to trash".
    std::string headline;
    // `ready`: " to clean"; `cleaning`: "Moved <x> of <y> to trash".
    std::string detail;
    double fraction = 0;
    bool dimmed = false;
    bool showsAge = false;
    bool cleanEnabled = false;
    bool scanEnabled = false;
};

}  // namespace vorlo
