#include "core/Utilities/TestHost.hpp"

#include <unistd.h>

#include <cstdlib>

#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo::TestHost {

namespace {

constexpr const char* kHostedRunVariables[] = {
    "XCTestConfigurationFilePath",
    "XCTestBundlePath",
    "XCTestSessionIdentifier",
};

}  // namespace

bool isActive(const std::map<std::string, std::string>& environment) {
    for (const char* name : kHostedRunVariables) {
        if (environment.contains(name)) {
            return true;
        }
    }
    return false;
}

bool isActive() {
    for (const char* name : kHostedRunVariables) {
        if (std::getenv(name) != nullptr) {
            return true;
        }
    }
    return false;
}

std::string supportDirectory() {
    static const std::string directory = StandardFolders::temporary() + "/VorloTestSupport-" +
                                         std::to_string(::getpid()) + "-" +
                                         UUID::random().uuidString();
    return directory;
}

}  // namespace vorlo::TestHost
