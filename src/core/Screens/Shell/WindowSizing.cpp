/*
 * Returns terminateInstead only when both flags are true, otherwise proceed.
 */
#include "core/Screens/Shell/WindowSizing.hpp"

namespace vorlo::WindowSizing {

CloseDecision closeDecision(bool isCleaning, bool closeQuitsApp) {
    return isCleaning && closeQuitsApp ? CloseDecision::terminateInstead : CloseDecision::proceed;
}

}  // namespace vorlo::WindowSizing
