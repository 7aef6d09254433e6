#include "core/Utilities/AppSupportFolder.hpp"

#include "core/Utilities/TestHost.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::AppSupportFolder {

namespace {

constexpr const char* kFolderName = "local.glimbrook.vavez.orvell.app";

}  // namespace

std::string url() {
    if (TestHost::isActive()) {
        return TestHost::supportDirectory();
    }
    // A user with no home folder at all still gets a working (if temporary)
    // data folder rather than one relative to whatever the current folder is.
    std::string base = StandardFolders::applicationSupport().value_or(StandardFolders::temporary());
    return base + "/" + kFolderName;
}

}  // namespace vorlo::AppSupportFolder
