#include "core/Screens/Shell/WindowSizing.hpp"

#include <algorithm>
#include <cmath>

namespace vorlo::WindowSizing {

std::optional<WindowFrame> clampFrame(const WindowFrame& frame) {
    const double targetHeight = frame.height > minHeight ? frame.height : minHeight;
    const bool widthFits = std::abs(frame.width - fixedWidth) <= 0.5;
    const bool heightFits = std::abs(frame.height - targetHeight) <= 0.5;
    if (widthFits && heightFits) {
        return std::nullopt;
    }
    WindowFrame clamped = frame;
    clamped.x = frame.x - (fixedWidth - frame.width);
    clamped.width = fixedWidth;
    if (!heightFits) {
        clamped.y = frame.y + (frame.height - targetHeight);
        clamped.height = targetHeight;
    }
    return clamped;
}

Size resizeAnswer(double proposedHeight) {
    return {fixedWidth, std::max(minHeight, proposedHeight)};
}

CloseDecision closeDecision(bool isCleaning, bool closeQuitsApp) {
    return isCleaning && closeQuitsApp ? CloseDecision::terminateInstead : CloseDecision::proceed;
}

}  // namespace vorlo::WindowSizing
