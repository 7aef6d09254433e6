#pragma once

#include <string>

namespace vorlo::GitWarningPolicy {

// Whether the folder's name is one that tools always rebuild (the deletion
// gate's 17 whitelisted folder names, exact case): no git check is needed.
bool isRebuildableFolder(const std::string& path);

}  // namespace vorlo::GitWarningPolicy
