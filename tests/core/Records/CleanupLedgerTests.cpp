/*
 * These tests fix the JSON text of cleanup sessions and baselines, the raw values of cleanup
 * sources, and the labels derived from paths and bundle identifiers. The session tests share one
 * sample value and one literal line that describe the same session, so a change to either needs a
 * matching change to the other. Table-driven cases then alter that line piece by piece to mark the
 * border between what decodes and what is refused. The label tests run on a fixture that sets the
 * identity of the running app before each test and passes in a resolver that records the
 * identifiers it is asked about.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/Records/CleanupLedger.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "support/ISO8601Time.hpp"

using namespace vorlo;
using vorlo::testing::isoTime;

namespace {

// The id is given in lower case while the expected line has it in upper case, so the comparison
// also covers the letter case used on writing. The optional reclaimed figure stays unset here.
CleanupLedgerSession sampleSession() {
    CleanupLedgerSession session;
    session.id = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    session.date = isoTime("2025-12-31T23:30:00Z");
    session.trigger = CleanupTrigger::scheduled;
    session.source = CleanupSource::largeFiles;
    session.bytesMovedToTrash = 100;
    session.bytesRemovedDirectly = 5;
    session.skippedForSafetyCount = 2;
    session.failedCount = 1;
    // The second item has a real line break in its path and label. Unless the encoder escapes it,
    // the session would spread over two lines and no longer be one record per line.
    session.items = {{"~/Library/Caches/com.example.Editor", 100, "Editor", true},
                     {"~/odd\nname", 5, "odd\nname", false}};
    return session;
}

// Keys are in alphabetical order, inside the items as well as at the top level. In these raw
// strings \n is a backslash and an n, which is the JSON escape and not a line break.
const char* kSessionLine =
    R"({"bytesMovedToTrash":100,"bytesRemovedDirectly":5,"date":"2025-12-31T23:30:00Z",)"
    R"("failedCount":1,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","importedFromHistory":false,)"
    R"("items":[{"bytes":100,"label":"Editor","movedToTrash":true,)"
    R"("path":"~/Library/Caches/com.example.Editor"},{"bytes":5,"label":"odd\nname",)"
    R"("movedToTrash":false,"path":"~/odd\nname"}],"skippedForSafetyCount":2,)"
    R"("source":"largeFiles","trigger":"scheduled"})";

}  // namespace

TEST(CleanupLedgerSession, EncodesOneCompactSortedLineAndReadsItBack) {
    CleanupLedgerSession session = sampleSession();
    session.date += std::chrono::milliseconds(400);  // sub-seconds dropped on writing
    EXPECT_EQ(session.encode(), kSessionLine);       // no reclaimed key when absent

    std::optional<CleanupLedgerSession> decoded = CleanupLedgerSession::decode(kSessionLine);
    ASSERT_TRUE(decoded.has_value());
    // Compared with a fresh sample, not with the local session, which still carries the extra 400
    // milliseconds that the text has lost.
    EXPECT_EQ(*decoded, sampleSession());
    EXPECT_FALSE(decoded->bytesReclaimedOnVolume.has_value());

    CleanupLedgerSession reclaimed = sampleSession();
    reclaimed.bytesReclaimedOnVolume = 80'000'000;
    const std::string line = reclaimed.encode();
    EXPECT_NE(line.find(R"("bytesReclaimedOnVolume":80000000)"), std::string::npos);
    EXPECT_EQ(CleanupLedgerSession::decode(line), reclaimed);
}

TEST(CleanupLedgerSession, DecodingNeedsEveryRequiredKeyOfItsType) {
    const std::string good = kSessionLine;
    // Each call starts from a new copy of the good line and changes the first match only. If the
    // searched text is missing, find gives npos and replace throws std::out_of_range, so an
    // outdated case fails instead of quietly testing the unchanged line.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        bool decodes;
    };
    // Required keys must be present, non-null and of the right type, and one bad item refuses the
    // whole session. Unknown keys are passed over, and null is accepted for the optional reclaimed
    // figure. Dates need a zone, written as Z or as an offset, and may not carry a fraction.
    const Case cases[] = {
        {"no importedFromHistory", replaced(R"("importedFromHistory":false,)", ""), false},
        {"no items", replaced(R"("items":[)", R"("things":[)"), false},
        {"source in other letter case", replaced(R"("largeFiles")", R"("LargeFiles")"), false},
        {"unknown trigger", replaced(R"("scheduled")", R"("weekly")"), false},
        {"fraction of a second", replaced("23:30:00Z", "23:30:00.250Z"), false},
        {"no zone", replaced("23:30:00Z", "23:30:00"), false},
        {"count as text", replaced(R"("failedCount":1)", R"("failedCount":"1")"), false},
        {"item without label", replaced(R"("label":"Editor",)", ""), false},
        {"required key null", replaced(R"("failedCount":1)", R"("failedCount":null)"), false},
        {"lower-case id",
         replaced("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"),
         true},
        {"extra key", replaced(R"({"bytesMovedToTrash")", R"({"newKey":[1],"bytesMovedToTrash")"),
         true},
        {"reclaimed null",
         replaced(R"({"bytesMovedToTrash")",
                  R"({"bytesReclaimedOnVolume":null,"bytesMovedToTrash")"),
         true},
        {"zone as offset", replaced("23:30:00Z", "23:30:00+00:00"), true},
        {"torn line", good.substr(0, good.size() / 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanupLedgerSession::decode(c.text).has_value(), c.decodes);
    }
}

TEST(CleanupSource, EachRawValueRoundTripsAndOthersDoNotRead) {
    // The lookup with at() throws for a source that is listed in allCleanupSources but absent
    // here, so a new source needs its raw value added to this map.
    const std::map<CleanupSource, std::string> raw = {
        {CleanupSource::clean, "clean"},
        {CleanupSource::largeFiles, "largeFiles"},
        {CleanupSource::leftovers, "leftovers"},
        {CleanupSource::uninstall, "uninstall"},
        {CleanupSource::retry, "retry"},
        {CleanupSource::commandLineTools, "commandLineTools"},
    };
    for (CleanupSource source : allCleanupSources) {
        EXPECT_EQ(rawValue(source), raw.at(source));
        EXPECT_EQ(cleanupSourceFromRawValue(raw.at(source)), source);
    }
    EXPECT_FALSE(cleanupSourceFromRawValue("Clean").has_value());
    EXPECT_FALSE(cleanupSourceFromRawValue("").has_value());
}

TEST(CleanupLedgerBaseline, RoundTripsWithAndWithoutItsOptionalDates) {
    CleanupLedgerBaseline full;
    full.capturedAt = isoTime("2025-06-01T12:00:00Z");
    full.appVersion = "3.2";
    // Nine billion is above 4,294,967,295, so this round trip fails if the total is ever narrowed
    // to 32 bits.
    full.lifetimeMovedBytes = 9'000'000'000;
    full.historyEntryCount = 3;
    full.historyMovedBytes = 1'000;
    full.historyOldestDate = isoTime("2024-02-29T08:00:00Z");
    full.firstSeenAt = isoTime("2024-01-01T00:00:00Z");
    full.firstSeenVersion = "3.0";
    EXPECT_EQ(CleanupLedgerBaseline::decode(full.encode()), full);

    // Unset optional fields are left out of the text rather than written as null, while the zero
    // counts are still written.
    CleanupLedgerBaseline empty;
    empty.capturedAt = full.capturedAt;
    empty.appVersion = "3.2";
    const std::string text = empty.encode();
    EXPECT_EQ(text,
              R"({"appVersion":"3.2","capturedAt":"2025-06-01T12:00:00Z","historyEntryCount":0,)"
              R"("historyMovedBytes":0,"lifetimeMovedBytes":0})");
    std::optional<CleanupLedgerBaseline> decoded = CleanupLedgerBaseline::decode(text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(decoded->historyOldestDate.has_value());
    EXPECT_EQ(*decoded, empty);
    EXPECT_FALSE(CleanupLedgerBaseline::decode(R"({"appVersion":"3.2"})").has_value());
}

// The own-app identity outlives a single test. Because SetUp installs it again each time, a test
// in this fixture may replace it without affecting the next one.
class CleanupLedgerLabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CleanupLedgerLabel::setOwnAppForTesting(CleanupLedgerLabel::OwnApp{
            "local.glimbrook.vavez.orvell.app", "Glimbrook", "GlimbrookName"});
    }

    // Knows one app; remembers every question.
    std::vector<std::string> asked;
    // An identifier the resolver doesn't know gives nullopt, and the label must then come from the
    // identifier's own pieces.
    CleanupLedgerLabel::BundleIDResolver resolver = [this](const std::string& id) {
        asked.push_back(id);
        return id == "com.example.suite" ? std::optional<std::string>("Example Suite")
                                         : std::nullopt;
    };
};

TEST_F(CleanupLedgerLabelTest, DerivesTheOwnerOfAPath) {
    // An app bundle in the path wins; otherwise the folder just below a known parent such as
    // Caches or Containers names the owner, and failing that the last component does. For the
    // group container, dropping "group." and the ten-character team identifier leaves
    // com.example.suite, which the resolver turns into "Example Suite". Hidden folders lose their
    // leading dot, but ~/.cache gives way to its child when there is one.
    const std::pair<const char*, const char*> cases[] = {
        {"~", "~"},
        {"/", "/"},
        {"/Applications/Foo.app/Contents/Info.plist", "Foo"},
        {"~/Downloads/Tools/Bar.app", "Bar"},
        {"~/Library/Application Support/Editor.app/cache",
         "Editor"},  // app bundle before owner folder
        {"~/Library/Caches/com.example.Editor", "Editor"},
        {"/Library/Application Support/com.example.Editor/x", "Editor"},
        {"~/Library/Containers/com.example.Editor/Data/Library/Caches/x", "Editor"},
        {"~/Library/Caches/Tool", "Tool"},
        {"~/Library/Group Containers/group.ABCDE12345.com.example.suite", "Example Suite"},
        {"~/Library/Fonts/x.ttf", "x.ttf"},
        {"~/.cache/pip/wheels", "pip"},
        {"~/.npm/_cacache", "npm"},
        {"~/.cache", "cache"},
        {"~/Downloads/big.iso", "big.iso"},
        {"~/Library/Caches/com.example.tool.app", "tool"},  // identifier-like, not a bundle name
    };
    for (const auto& [path, label] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CleanupLedgerLabel::derive(path, resolver), label);
    }
}

TEST_F(CleanupLedgerLabelTest, OwnerNameStripsPrefixesAndFallsBackToTheLastTellingPiece) {
    // Pieces are tried from the end and general words are passed over: com.example.app.desktop
    // skips "desktop" and "app" and gives "example". When no piece is telling, as in app.mac.osx,
    // the component comes back whole, including any group or team prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"group.ABCDE12345.com.example.suite", "Example Suite"},
        {"ABCDE12345.com.example", "ABCDE12345.com.example"},
        {"Disk Tool", "Disk Tool"},
        {"group.com.example", "group.com.example"},
        {"com.example.Editor.Mac", "Editor"},
        {"com.example.app.desktop", "example"},
        {"app.mac.osx", "app.mac.osx"},
        {"com.example..x", "com.example..x"},          // an empty piece: not an identifier
        {"com.example.my app", "com.example.my app"},  // a space: not an identifier
    };
    for (const auto& [component, name] : cases) {
        SCOPED_TRACE(component);
        EXPECT_EQ(CleanupLedgerLabel::ownerName(component, resolver), name);
    }
}

TEST_F(CleanupLedgerLabelTest, TheRunningAppIsNamedFromItsOwnInfoWithoutAskingTheResolver) {
    EXPECT_EQ(CleanupLedgerLabel::ownerName("local.glimbrook.vavez.orvell.app", resolver),
              "Glimbrook");
    EXPECT_TRUE(asked.empty());
    // With the first of the two names absent, the second is used. Above, where both were set, the
    // first one won.
    CleanupLedgerLabel::setOwnAppForTesting(
        CleanupLedgerLabel::OwnApp{"local.glimbrook.vavez.orvell.app", std::nullopt, "Plain"});
    EXPECT_EQ(CleanupLedgerLabel::ownerName("local.glimbrook.vavez.orvell.app", resolver), "Plain");
}

TEST(CleanupLedgerLabel, TeamIdentifiersAndAppBundles) {
    // A team identifier is exactly ten upper-case letters or digits. The refused texts have nine
    // characters, eleven characters, a lower-case letter and a hyphen.
    EXPECT_TRUE(CleanupLedgerLabel::isTeamIdentifier("ABCDE12345"));
    for (const char* text : {"ABCDE1234", "ABCDE123456", "ABCDe12345", "ABCDE-1234"}) {
        EXPECT_FALSE(CleanupLedgerLabel::isTeamIdentifier(text)) << text;
    }
    for (const char* path : {"/Applications/Foo.app", "/Applications/Foo.app/", "Foo Bar.app"}) {
        EXPECT_TRUE(CleanupLedgerLabel::isAppBundle(path)) << path;
    }
    // The suffix is case-sensitive, needs a name before it and must end the last component. A name
    // shaped like a reverse-DNS identifier is refused even though it ends in .app.
    for (const char* path : {"/Applications/Foo.app/Contents", "", "/", "/x/.app", "/x/Foo.APP",
                             "com.example.tool.app"}) {
        EXPECT_FALSE(CleanupLedgerLabel::isAppBundle(path)) << path;
    }
}
