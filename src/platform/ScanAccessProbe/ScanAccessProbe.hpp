#pragma once

namespace vorlo::ScanAccessProbe {

// Whether this platform keeps the user's privacy folders behind a permission
// the app must be granted (Full Disk Access). Where it does not, the app
// always has full access.
bool platformGuardsPrivacyFolders();

}  // namespace vorlo::ScanAccessProbe
