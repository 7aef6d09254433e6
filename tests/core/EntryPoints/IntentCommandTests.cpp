/*
 * Checks how launch arguments become an IntentCommand. isRequested() tells whether the arguments
 * are meant for this parser at all and stays true for malformed requests; parse() then returns a
 * command, or none after filling the caller's Reply with a status and a text.
 */
#include <gtest/gtest.h>

#include "core/EntryPoints/IntentCommand.hpp"

namespace vorlo {
namespace {

using Action = IntentCommand::Action;

TEST(IntentCommandTest, OnlyTheKnownActionsWithTheirArgumentsAreAccepted) {
    // An empty action marks a row that must be refused. The uninstall rows show that the path is
    // required and must be absolute: "/Applications/Alpha.app" passes, "Alpha.app" does not.
    const struct {
        std::vector<std::string> arguments;
        std::optional<Action> action;
    } cases[] = {
        {{"--intent", "clean-safe"}, Action::cleanSafeJunk},
        {{"--intent", "scan"}, Action::scanForJunk},
        {{"--intent", "uninstall", "/Applications/Alpha.app"}, Action::uninstallApp},
        {{"--list-apps"}, Action::listApps},
        {{"--intent", "uninstall"}, std::nullopt},
        {{"--intent", "uninstall", "Alpha.app"}, std::nullopt},
        {{"--intent", "scan", "extra"}, std::nullopt},
        {{"--intent", "format-disk"}, std::nullopt},
        {{"--intent"}, std::nullopt},
        {{"--list-apps", "--intent", "scan"}, std::nullopt},
    };
    for (const auto& item : cases) {
        // Declared anew for each row, so a text left by an earlier refusal cannot satisfy the
        // checks.
        IntentCommand::Reply refusal;
        const auto command = IntentCommand::parse(item.arguments, refusal);
        EXPECT_TRUE(IntentCommand::isRequested(item.arguments));
        if (item.action) {
            ASSERT_TRUE(command) << item.arguments.back();
            EXPECT_EQ(command->action, *item.action);
        } else {
            EXPECT_FALSE(command) << item.arguments.back();
            EXPECT_EQ(refusal.status, IntentCommand::invalid);
            EXPECT_NE(refusal.text.find("Usage:"), std::string::npos);
        }
    }
    IntentCommand::Reply refusal;
    IntentCommand::parse({"--intent", "format-disk"}, refusal);
    // rfind with start position 0 can only match at the beginning, so this is a prefix test.
    EXPECT_EQ(refusal.text.rfind("Unknown action \"format-disk\".", 0), 0u);
    EXPECT_FALSE(IntentCommand::isRequested({"-hasCompletedOnboarding", "YES", "/tmp/A.app"}));
}

}  // namespace
}  // namespace vorlo
