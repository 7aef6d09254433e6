#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlo::AppStyle {

enum class FontDesign { standard, rounded, monospaced };
// CSS-style weights, as the app's font engine takes them.
enum class FontWeight { regular = 400, medium = 500, semibold = 600, bold = 700 };

// One named text style of the type scale: a fixed size that never follows the
// desktop's text size.
struct TextStyle {
    FontDesign design = FontDesign::standard;
    double size = 13;
    FontWeight weight = FontWeight::regular;

    TextStyle withWeight(FontWeight other) const { return {design, size, other}; }
    TextStyle monospaced() const { return {FontDesign::monospaced, size, weight}; }
    // Figures inside sentences: the rounded design, whatever the style's own.
    TextStyle numbers() const { return {FontDesign::rounded, size, weight}; }

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

namespace Typography {
inline constexpr TextStyle display{FontDesign::rounded, 56, FontWeight::bold};
inline constexpr TextStyle displaySmall{FontDesign::rounded, 36, FontWeight::bold};
inline constexpr TextStyle title{FontDesign::standard, 26, FontWeight::semibold};
inline constexpr TextStyle pageTitle{FontDesign::standard, 20, FontWeight::semibold};
inline constexpr TextStyle sectionTitle{FontDesign::standard, 15, FontWeight::semibold};
inline constexpr TextStyle headline{FontDesign::standard, 14, FontWeight::semibold};
inline constexpr TextStyle body{FontDesign::standard, 13, FontWeight::regular};
inline constexpr TextStyle rowTitle{FontDesign::standard, 13, FontWeight::medium};
inline constexpr TextStyle callout{FontDesign::standard, 13, FontWeight::regular};
inline constexpr TextStyle metadata{FontDesign::standard, 12, FontWeight::regular};
inline constexpr TextStyle metadataEmphasis{FontDesign::standard, 12, FontWeight::medium};
inline constexpr TextStyle micro{FontDesign::standard, 11, FontWeight::semibold};
inline constexpr TextStyle iconLabel{FontDesign::standard, 8, FontWeight::semibold};

struct Token {
    std::string_view name;
    TextStyle style;
};
// Every token above, in order.
const std::vector<Token>& all();
}  // namespace Typography

// One piece of a sentence set with `Text(figures:style:)`: figures (sizes,
// counts, percentages) take the style's `numbers()`, the words the style itself.
struct TextRun {
    std::string text;
    bool isFigure = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits `text` into word and figure runs, in order, verbatim. A figure is a
// run of digits with single dots or commas between digits, optionally followed
// by at most one white-space character and a unit (B, KB, MB, GB, TB or %).
// Empty text gives no runs.
std::vector<TextRun> figureRuns(std::string_view text);

}  // namespace vorlo::AppStyle
