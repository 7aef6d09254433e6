#pragma once

#include <string>

namespace vorlo::AppSupportFolder {

// The app's data folder, where its JSON files live:
// "<Application Support>/local.glimbrook.vavez.orvell.app" (on Linux the
// Application Support folder is $XDG_DATA_HOME, else ~/.local/share). A hosted
// run gets TestHost::supportDirectory() instead. The environment is read on
// every call; the folder is not created here.
std::string url();

}  // namespace vorlo::AppSupportFolder
