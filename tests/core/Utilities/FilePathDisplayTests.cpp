/*
 * Checks how a path is shortened against the home folder, and how an app identifier becomes a
 * display name. The name test answers app lookups from a fixed workspace, installed as the shared
 * one while it runs.
 */
#include <gtest/gtest.h>

#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Workspace/Workspace.hpp"

using namespace vorlo;

TEST(FilePathDisplay, AbbreviatesOnlyTheHomeFolderItself) {
    struct Case {
        const char* path;
        const char* home;
        const char* expected;
    };
    // A match has to end at a folder boundary, so /Users/annex is not under /Users/ann. A home of
    // "/" or "" abbreviates nothing.
    const Case cases[] = {
        {"/Users/ann", "/Users/ann/", "~"},
        {"/Users/ann/Documents/a.txt", "/Users/ann", "~/Documents/a.txt"},
        {"/Users/ann/Documents/a.txt", "/Users/ann/", "~/Documents/a.txt"},
        {"/Users/annex", "/Users/ann", "/Users/annex"},
        {"/Users/ann/x", "/", "/Users/ann/x"},
        {"/Users/ann/x", "", "/Users/ann/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(abbreviatingHome(c.path, c.home), c.expected) << c.path << " in " << c.home;
    }
}

namespace {

// Knows two apps by identifier.
struct FixedWorkspace final : Workspace {
    std::vector<std::string> urlsForApplicationsToOpen(const std::string&) const override {
        return {};
    }
    std::vector<std::string> urlsForApplications(const std::string& id) const override {
        if (id == "com.example.tool") {
            return {"/Applications/Tool.APP"};
        }
        if (id == "com.example.bare") {
            return {"/Applications/.app"};
        }
        return {};
    }
    std::vector<RunningApplication> runningApplications() const override { return {}; }
};

}  // namespace

TEST(FilePathDisplay, AppDisplayNameIsTheBundleNameWithoutItsExtension) {
    FixedWorkspace workspace;
    Workspace::setSharedForTesting(&workspace);
    // The extension goes whatever its case, but a bundle called just ".app" keeps its name rather
    // than showing an empty one.
    EXPECT_EQ(appDisplayName("com.example.tool"), "Tool");
    EXPECT_EQ(appDisplayName("com.example.bare"), ".app");
    EXPECT_FALSE(appDisplayName("com.example.none").has_value());
    // The shared pointer refers to a local object, so it is cleared before that object is
    // destroyed.
    Workspace::setSharedForTesting(nullptr);
}
