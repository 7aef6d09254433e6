#pragma once

#include <map>
#include <string>

// Recognises a hosted run (the app started inside a test host) by its
// environment, and gives such a run a private data folder.
namespace vorlo::TestHost {

// True when the environment has "XCTestConfigurationFilePath",
// "XCTestBundlePath" or "XCTestSessionIdentifier", whatever the value.
bool isActive(const std::map<std::string, std::string>& environment);
// The same test on this process's environment.
bool isActive();

// "VorloTestSupport-<pid>-<UUID>" in the user's temporary folder: the same
// folder for every call in one process. Not created here.
std::string supportDirectory();

}  // namespace vorlo::TestHost
