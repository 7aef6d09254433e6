// What one test replaces or records in the process is forgotten by the one
// reset every test binary runs before each test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Records/CleanupLedger.hpp"
#include "core/Scanning/CacheFolderListing.hpp"
#include "core/Screens/Shell/FullDiskAccessSettings.hpp"
#include "core/Utilities/LaunchContext.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using testing::TempDir;

// Replaces each seam, asserts that the replacement is in force, resets once, and then asks the
// same questions again.
TEST(ProcessCaches, TheResetForgetsTheSeamsTestsSetAndTheLaunchKind) {
    TempDir dir;
    dir.writeFile("folder/a", "x");
    const std::string folder = dir.path() + "/folder";
    const CleanupLedgerLabel::BundleIDResolver resolver =
        [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    const std::string ownID = "local.glimbrook.seam.app";
    // Taken before anything is replaced, so the check after the reset has the real answer to
    // compare with.
    const std::string realOwner = CleanupLedgerLabel::ownerName(ownID, resolver);

    LaunchContext::captureLaunchKind(true);
    // This lister reports no listing for a folder that exists and holds one file, so its answer
    // cannot be mistaken for the real one.
    CacheFolderListing::setListerForTesting([](const std::string&, bool) {
        return std::optional<std::vector<CacheFolderListing::Entry>>();
    });
    CleanupLedgerLabel::setOwnAppForTesting(CleanupLedgerLabel::OwnApp{ownID, "Replaced", {}});
    std::vector<std::string> opened;
    FullDiskAccessSettings::setURLOpenerForTesting(
        [&opened](const std::string& url) { opened.push_back(url); });
    FullDiskAccessSettings::setOfferedForTesting(true);
    // Without these asserts the checks after the reset could pass even if no replacement had ever
    // taken hold.
    ASSERT_TRUE(LaunchContext::launchedAsLoginItem());
    ASSERT_FALSE(CacheFolderListing::list(folder).has_value());
    ASSERT_EQ(CleanupLedgerLabel::ownerName(ownID, resolver), "Replaced");

    ProcessCaches::resetAll();

    EXPECT_FALSE(LaunchContext::launchedAsLoginItem());
    const auto listed = CacheFolderListing::list(folder);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, "a");
    EXPECT_EQ(CleanupLedgerLabel::ownerName(ownID, resolver), realOwner);
    EXPECT_FALSE(FullDiskAccessSettings::isOffered()) << "this desktop's own answer is back";
    // The reset has just taken this setting back, so it is set again for the call to open.
    FullDiskAccessSettings::setOfferedForTesting(true);
    // The desktop's opener is back (here a script that records what it was
    // asked to open), waited for so that it has run before the test ends.
    const std::string record = dir / "opened";
    // The script writes to a ".part" file and then renames it. A rename within one folder happens
    // in a single step, so once the loop below sees the record, its text is complete.
    Locations::setOverride(
        "/usr/bin/xdg-open",
        dir.writeScript("xdg-open", "printf '%s' \"$1\" > '" + record + ".part' && mv '" + record +
                                        ".part' '" + record + "'"));
    FullDiskAccessSettings::open();
    // The replaced opener would have added the address to this list. It also holds a reference to
    // this local vector, so it must not outlive the test.
    EXPECT_TRUE(opened.empty());
    // The 20 seconds are a ceiling for a slow machine; the loop ends as soon as the record
    // appears. If it never does, the text read below is empty and the comparison fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream recorded(record);
    const std::string target((std::istreambuf_iterator<char>(recorded)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(target, FullDiskAccessSettings::url);
}

}  // namespace
}  // namespace vorlo
