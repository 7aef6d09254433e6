#pragma once

namespace vorlo {

// How moving the app's data to the Trash ended: everything moved, kept for
// another copy of the app, nothing moved, or some items moved and could not
// all be put back.
enum class SelfUninstallDataMove { moved, keptForOtherCopy, failed, failedPartly };

}  // namespace vorlo
