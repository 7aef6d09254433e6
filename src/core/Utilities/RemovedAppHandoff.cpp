#include "core/Utilities/RemovedAppHandoff.hpp"

#include <unistd.h>

#include "core/Utilities/TestHost.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::RemovedAppHandoff {

namespace {

thread_local std::optional<std::string> boundRoot;

}  // namespace

bool runsInTestHost() {
    return TestHost::isActive();
}

std::string root() {
    if (boundRoot) {
        return *boundRoot;
    }
    if (runsInTestHost()) {
        return StandardFolders::temporary() + "/vorlo-test-host-" + std::to_string(::getpid()) +
               "/handoff";
    }
    const std::string base =
        StandardFolders::applicationSupport().value_or(StandardFolders::temporary());
    return base + "/" + folderName;
}

ScopedRoot::ScopedRoot(std::string folder) : previous_(boundRoot) {
    boundRoot = std::move(folder);
}

ScopedRoot::~ScopedRoot() {
    boundRoot = previous_;
}

}  // namespace vorlo::RemovedAppHandoff
