#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Workspace/Workspace.hpp"

namespace vorlo::testing {

// A workspace whose apps and running processes a test sets directly. Install
// it with Workspace::setSharedForTesting(&fake) and remove it (nullptr) after.
class FakeWorkspace final : public Workspace {
  public:
    std::vector<std::string> urlsForApplicationsToOpen(const std::string& url) const override {
        auto colon = url.find(':');
        if (colon == std::string::npos) {
            return {};
        }
        auto it = handlers.find(url.substr(0, colon));
        return it == handlers.end() ? std::vector<std::string>{} : it->second;
    }
    std::vector<std::string> urlsForApplications(
        const std::string& bundleIdentifier) const override {
        auto it = applications.find(bundleIdentifier);
        return it == applications.end() ? std::vector<std::string>{} : it->second;
    }
    std::vector<RunningApplication> runningApplications() const override { return running; }

    std::map<std::string, std::vector<std::string>> handlers;      // scheme -> bundles
    std::map<std::string, std::vector<std::string>> applications;  // identifier -> bundles
    std::vector<RunningApplication> running;
};

// Puts a workspace in place for the life of the object.
class ScopedWorkspace {
  public:
    explicit ScopedWorkspace(const Workspace& workspace) {
        Workspace::setSharedForTesting(&workspace);
    }
    ~ScopedWorkspace() { Workspace::setSharedForTesting(nullptr); }
    ScopedWorkspace(const ScopedWorkspace&) = delete;
    ScopedWorkspace& operator=(const ScopedWorkspace&) = delete;
};

}  // namespace vorlo::testing
