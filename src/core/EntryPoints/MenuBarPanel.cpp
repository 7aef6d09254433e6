/*
 * Turns a MenuState into the plain values the panel draws. A new panel starts with empty texts and
 * its flags off; the flags are then derived from the kind alone, and the switch adds the texts
 * and, while cleaning, the bar. Nothing is kept between calls.
 */
#include "core/EntryPoints/MenuBarPanel.hpp"

#include <algorithm>

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

const std::vector<std::string>& MenuBarPanel::checkingPhrases() {
    static const std::vector<std::string> phrases = {
        "Pondering…", "Rummaging…",       "Snooping around…",   "Dusting shelves…",
        "Sifting…",   "Counting crumbs…", "Peeking in caches…", "Lifting the rug…"};
    return phrases;
}

// Values outside the track are pulled to its ends: 1.2 gives 1.0 and -0.1 gives 0.0.
double MenuBarPanel::barFraction(double fraction) {
    return std::clamp(fraction, 0.0, 1.0);
}

MenuBarPanel MenuBarPanel::of(const MenuState& state) {
    using Kind = MenuState::Kind;
    MenuBarPanel panel;
    panel.cleanEnabled = state.kind == Kind::ready;
    // `cleaned` still allows a scan though it allows no clean, so the two flags are not simply
    // opposites.
    panel.scanEnabled = state.kind != Kind::checking && state.kind != Kind::cleaning;
    panel.dimmed =
        state.kind == Kind::checking || state.kind == Kind::clear || state.kind == Kind::cleaned;
    panel.showsAge = state.kind == Kind::clear || state.kind == Kind::ready;
    switch (state.kind) {
        // The headline stays empty here; the texts for this state are in checkingPhrases().
        case Kind::checking:
            break;
        case Kind::clear:
            panel.headline = Bundle::localizedString("You're all clear");
            break;
        case Kind::ready:
            panel.headline = formatBytes(state.bytes);
            panel.detail = Bundle::localizedString(" to clean");
            break;
        case Kind::cleaning:
            panel.headline = Bundle::localizedString("Cleaning…");
            panel.detail = Bundle::localizedFormat(
                "Moved %@ of %@ to trash", {formatBytes(state.bytes), formatBytes(state.total)});
            // A total below 1 would divide by zero or turn the share negative, so the bar stays
            // empty; 30 of 120 bytes gives 0.25.
            panel.fraction = state.total < 1 ? 0.0
                                             : barFraction(static_cast<double>(state.bytes) /
                                                           static_cast<double>(state.total));
            break;
        case Kind::cleaned:
            panel.headline =
                Bundle::localizedFormat("Moved %@ to trash", {formatBytes(state.bytes)});
            break;
    }
    return panel;
}

}  // namespace vorlo
