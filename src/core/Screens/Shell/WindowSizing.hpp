#pragma once

#include <optional>

namespace vorlo {

// A window frame in screen coordinates whose origin is the bottom-left corner.
struct WindowFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

// The main window keeps one width, 980, and is at least 600 high.
namespace WindowSizing {

inline constexpr double fixedWidth = 980;
inline constexpr double minHeight = 600;

// The frame corrected to the fixed width (keeping the right edge) and the
// minimum height (keeping the top edge); nothing when it already fits within
// half a point.
std::optional<WindowFrame> clampFrame(const WindowFrame& frame);

// The size a resize may reach: always the fixed width, at least the minimum height.
struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
Size resizeAnswer(double proposedHeight);

// What closing the window does: a close that would quit the app while a
// clean runs turns into a quit request, which asks the user first.
enum class CloseDecision { proceed, terminateInstead };
CloseDecision closeDecision(bool isCleaning, bool closeQuitsApp);

}  // namespace WindowSizing
}  // namespace vorlo
