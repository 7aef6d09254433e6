#pragma once

namespace vorlo {

// The main window keeps one width, 980, and is at least 600 high: the window's
// size limits, which the window system holds to when it is moved or resized.
namespace WindowSizing {

inline constexpr double fixedWidth = 980;
inline constexpr double minHeight = 600;

// What closing the window does: a close that would quit the app while a
// clean runs turns into a quit request, which asks the user first.
enum class CloseDecision { proceed, terminateInstead };
CloseDecision closeDecision(bool isCleaning, bool closeQuitsApp);

}  // namespace WindowSizing
}  // namespace vorlo
