#include "platform/ScanAccessProbe/ScanAccessProbe.hpp"

namespace vorlo::ScanAccessProbe {

// Linux has no such permission: what the file modes allow is all there is.
bool platformGuardsPrivacyFolders() {
    return false;
}

}  // namespace vorlo::ScanAccessProbe
