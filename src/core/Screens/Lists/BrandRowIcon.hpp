#pragma once

#include <string>

namespace vorlo {

// The icon a row draws before its title: a brand glyph (one colour, chosen by
// the view), an installed app's icon, or a system symbol.
struct BrandRowIcon {
    enum class Kind { glyph, appIcon, symbol };
    Kind kind = Kind::symbol;
    // glyph: the glyph's image file; appIcon: the app bundle's path; symbol:
    // the symbol's name.
    std::string value;
    // appIcon only: drawn without colour (an app standing for a brand).
    bool greyscale = false;

    static BrandRowIcon glyph(std::string file) { return {Kind::glyph, std::move(file), false}; }
    static BrandRowIcon appIcon(std::string bundle, bool greyscale) {
        return {Kind::appIcon, std::move(bundle), greyscale};
    }
    static BrandRowIcon symbol(std::string name) { return {Kind::symbol, std::move(name), false}; }

    friend bool operator==(const BrandRowIcon&, const BrandRowIcon&) = default;
};

}  // namespace vorlo
