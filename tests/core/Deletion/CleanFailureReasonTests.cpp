/*
 * Pins down how a failed removal is turned into a reason and what each reason then offers the
 * user. Errors are classified by domain and code first and by their description second, while
 * simulator tool runs are judged by their error text. An empty result means there is no failure to
 * show, which is different from the reason unknown. The access check is passed in as a callback,
 * so the tests can count how often it is asked.
 */
#include "core/Deletion/CleanFailureReason.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorlo {
namespace {

TEST(CleanFailureReason, RawValuesRoundTripAndOtherTextsGiveNothing) {
    // The loop runs over the shared list, so a reason added to that list is covered here without a
    // change to the test.
    for (CleanFailureReason reason : allCleanFailureReasons) {
        EXPECT_EQ(cleanFailureReasonFromRawValue(rawValue(reason)), reason);
    }
    EXPECT_EQ(rawValue(CleanFailureReason::xcodeLicenseNotAccepted), "xcodeLicenseNotAccepted");
    // Text that matches no raw value gives an empty result and not the reason unknown, so a caller
    // can tell bad input from a stored unknown.
    EXPECT_EQ(cleanFailureReasonFromRawValue("InUse"), std::nullopt);
    EXPECT_EQ(cleanFailureReasonFromRawValue(""), std::nullopt);
}

TEST(CleanFailureReason, RetryAndSettingsOffersFollowTheReason) {
    for (CleanFailureReason reason : allCleanFailureReasons) {
        // Reasons not named here are expected to offer a retry. A new reason without a retry
        // therefore has to be added to this list as well as to showsRetry.
        const bool noRetry = reason == CleanFailureReason::needsFullDiskAccess ||
                             reason == CleanFailureReason::systemProtected ||
                             reason == CleanFailureReason::safetySkipped ||
                             reason == CleanFailureReason::keptForOtherApp ||
                             reason == CleanFailureReason::simulatorServiceNeedsRestart ||
                             reason == CleanFailureReason::simulatorToolsMissing;
        EXPECT_EQ(showsRetry(reason), !noRetry) << rawValue(reason);
        EXPECT_EQ(showsOpenSettings(reason), reason == CleanFailureReason::needsFullDiskAccess);
        // A title is required even for the reasons that show no retry, so it can be asked for
        // without checking showsRetry first.
        EXPECT_FALSE(retryTitle(reason).empty());
        EXPECT_FALSE(explanation(reason).empty());
    }
    EXPECT_EQ(retryTitle(CleanFailureReason::needsAdministrator), "Set Up Secure Removal");
    EXPECT_EQ(retryTitle(CleanFailureReason::needsAdministratorAccount), "Enter Password");
    EXPECT_EQ(explanation(CleanFailureReason::inUse),
              "An app is still using this. Quit it and clean again.");
    EXPECT_EQ(systemImage(CleanFailureReason::moveInFinder), "externaldrive.fill");
}

TEST(CleanFailureReason, ClassifiesMoveErrors) {
    const std::string cocoa(PlatformError::cocoaDomain);
    const std::string posix(PlatformError::posixDomain);
    struct Case {
        PlatformError error;
        std::optional<CleanFailureReason> expected;
    };
    // The domain is part of the key: posix 1 means missing access, while code 1 in the domain
    // "Other" is decided by its text. The text match ignores case and accepts "read-only" as well
    // as "read only". When a text mentions both, busy wins over read-only, as the "Device busy on
    // a read-only volume" row shows.
    const Case cases[] = {
        {{cocoa, 4, "gone"}, std::nullopt},
        {{cocoa, 260, "gone"}, std::nullopt},
        {{posix, 2, "No such file or directory"}, std::nullopt},
        {{cocoa, 255, ""}, CleanFailureReason::inUse},
        {{cocoa, 257, ""}, CleanFailureReason::needsFullDiskAccess},
        {{cocoa, 513, ""}, CleanFailureReason::needsFullDiskAccess},
        {{cocoa, 642, ""}, CleanFailureReason::systemProtected},
        {{posix, 1, ""}, CleanFailureReason::needsFullDiskAccess},
        {{posix, 13, ""}, CleanFailureReason::needsFullDiskAccess},
        {{posix, 16, ""}, CleanFailureReason::inUse},
        {{posix, 30, ""}, CleanFailureReason::systemProtected},
        // Unlisted codes and other domains fall back to the description.
        {{posix, 18, "Invalid cross-device link"}, CleanFailureReason::unknown},
        {{cocoa, 999, "The volume is READ-ONLY"}, CleanFailureReason::systemProtected},
        {{"Other", 1, "it is read only"}, CleanFailureReason::systemProtected},
        {{"Other", 1, "Resource in use"}, CleanFailureReason::inUse},
        {{"Other", 2, "Device busy on a read-only volume"}, CleanFailureReason::inUse},
        {{"Other", 2, "something else"}, CleanFailureReason::unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanFailureClassification::from(c.error), c.expected)
            << c.error.domain << " " << c.error.code << " " << c.error.localizedDescription;
    }
}

TEST(CleanFailureReason, ResolvedAsksForAccessOnlyForPermissionErrors) {
    int asked = 0;
    auto granted = [&asked] {
        ++asked;
        return true;
    };
    auto notGranted = [&asked] {
        ++asked;
        return false;
    };
    const std::string path = "/tmp/glimbrook-no-such-item";

    // Codes 16 and 2 are settled without the callback, which is why the counter is still 0 after
    // both calls.
    EXPECT_EQ(CleanFailureClassification::resolved(PlatformError::posix(16), path, granted),
              CleanFailureReason::inUse);
    EXPECT_EQ(CleanFailureClassification::resolved(PlatformError::posix(2), path, granted),
              std::nullopt);
    EXPECT_EQ(asked, 0);

    // A refused access check keeps the first classification, so the user is still pointed to the
    // access setting.
    EXPECT_EQ(CleanFailureClassification::resolved(PlatformError::posix(13), path, notGranted),
              CleanFailureReason::needsFullDiskAccess);
    // With access granted the permission error has another cause; the path is
    // not protected, so it is unknown.
    EXPECT_EQ(CleanFailureClassification::resolved(PlatformError::posix(1), path, granted),
              CleanFailureReason::unknown);
    // One question for each of the two permission errors, codes 13 and 1.
    EXPECT_EQ(asked, 2);
}

TEST(CleanFailureReason, ClassifiesFailedSimulatorToolRuns) {
    // The defaults describe an ordinary failed run, so a case passes a status or a timeout only
    // where it matters.
    auto run = [](std::string stderrText, int status = 1, bool timedOut = false) {
        ProcessRunner::Output output;
        output.status = status;
        output.stderr_ = std::move(stderrText);
        output.timedOut = timedOut;
        return std::optional<ProcessRunner::Output>(output);
    };
    using CleanFailureClassification::fromSimctl;
    // No output at all stands for a tool that could not be run, and is treated like missing tools.
    EXPECT_EQ(fromSimctl(std::nullopt), CleanFailureReason::simulatorToolsMissing);
    // A timeout is checked ahead of the text: the message names the licence, yet the result is
    // unknown.
    EXPECT_EQ(fromSimctl(run("You have not agreed to the Xcode license agreements.", 69, true)),
              CleanFailureReason::unknown);
    // The licence is recognised from the text even with the plain status 1.
    EXPECT_EQ(fromSimctl(run("You have not agreed to the Xcode License agreements.")),
              CleanFailureReason::xcodeLicenseNotAccepted);
    EXPECT_EQ(fromSimctl(run("Error: CoreSimulator is out of date. Current version 900")),
              CleanFailureReason::simulatorServiceNeedsRestart);
    EXPECT_EQ(fromSimctl(run("CoreSimulatorService connection became invalid.")),
              CleanFailureReason::simulatorServiceNeedsRestart);
    // The message is found although line breaks surround it.
    EXPECT_EQ(fromSimctl(run("\nxcrun: error: unable to find utility \"simctl\"\n", 72)),
              CleanFailureReason::simulatorToolsMissing);
    EXPECT_EQ(fromSimctl(run("Invalid device: 1234")), CleanFailureReason::unknown);
    // Undecodable bytes read as an empty text.
    EXPECT_EQ(fromSimctl(run("\xff\xfe xcode license")), CleanFailureReason::unknown);
}

}  // namespace
}  // namespace vorlo
