#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/PropertyList/PropertyList.hpp"
#include "support/PropertyListFixture.hpp"

using vorlo::testing::TempDir;

namespace {

constexpr const char* kGoodList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
    "<key>CFBundleIdentifier</key><string>com.example.good</string></dict></plist>";

}  // namespace

TEST(PropertyList, ReadsXMLAndBinaryFormsAlike) {
    TempDir dir;
    const nlohmann::json value = {
        {"Label", "com.example.agent"},
        {"ProgramArguments", {"/bin/sh", "-c", "run"}},
        {"RunAtLoad", true},
        {"StartInterval", 300},
        {"Nested", {{"Ratio", 0.5}}},
    };
    for (bool binary : {false, true}) {
        const auto path =
            vorlo::testing::writePropertyList(dir, binary ? "b.plist" : "x.plist", value, binary);
        const auto read = vorlo::PropertyList::read(path);
        ASSERT_TRUE(read.has_value()) << binary;
        EXPECT_EQ((*read)["Label"], "com.example.agent");
        EXPECT_EQ((*read)["ProgramArguments"], nlohmann::json({"/bin/sh", "-c", "run"}));
        EXPECT_EQ((*read)["RunAtLoad"], true);
        EXPECT_EQ((*read)["StartInterval"], 300);
        EXPECT_DOUBLE_EQ((*read)["Nested"]["Ratio"].get<double>(), 0.5);
    }
}

TEST(PropertyList, UnreadableOrForeignFilesGiveNothing) {
    TempDir dir;
    EXPECT_FALSE(vorlo::PropertyList::read(dir / "missing.plist").has_value());
    EXPECT_FALSE(vorlo::PropertyList::read(dir.writeFile("empty.plist", "")).has_value());
    EXPECT_FALSE(vorlo::PropertyList::read(dir.writeFile("text.plist", "not a plist")).has_value());
    EXPECT_FALSE(vorlo::PropertyList::read(dir.makeDir("folder.plist")).has_value());
    EXPECT_FALSE(vorlo::PropertyList::parse("bplist00garbage").has_value());
}

TEST(PropertyList, DeepNestingIsCutOffInsteadOfExhaustingTheStack) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    for (int i = 0; i < 200; ++i) {
        xml += "<array>";
    }
    xml += "<string>deep</string>";
    for (int i = 0; i < 200; ++i) {
        xml += "</array>";
    }
    xml += "</plist>";
    const auto value = vorlo::PropertyList::parse(xml);
    if (!value) {
        GTEST_SKIP() << "this libplist refuses such nesting itself";
    }
    const nlohmann::json* node = &*value;
    int depth = 0;
    while (node->is_array() && !node->empty()) {
        node = &(*node)[0];
        ++depth;
    }
    EXPECT_TRUE(node->is_null());
    EXPECT_EQ(depth, 129);
}

TEST(PropertyList, ListsThatCrashTheParserReadAsNothingAndTheNextListStillReads) {
    // NUL inside XML and binary strings and keys (the parser asserts), and
    // nesting deep enough to overflow its recursion, XML and binary.
    const std::filesystem::path folder =
        std::string(GLIMBROOK_SOURCE_DIR) + "/fuzz/reproducers/PropertyList";
    std::vector<std::filesystem::path> lists;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        lists.push_back(entry.path());
    }
    ASSERT_GE(lists.size(), 5u);
    for (const auto& list : lists) {
        EXPECT_FALSE(vorlo::PropertyList::read(list.string()).has_value()) << list;
        const auto good = vorlo::PropertyList::parse(kGoodList);
        ASSERT_TRUE(good.has_value()) << "after " << list;
        EXPECT_EQ(vorlo::PropertyList::string(*good, "CFBundleIdentifier"), "com.example.good");
    }
    // The 35-byte case, from memory.
    EXPECT_FALSE(
        vorlo::PropertyList::parse(std::string_view("<plist><string>a\0b</string></plist>", 35))
            .has_value());
    EXPECT_TRUE(vorlo::PropertyList::parse(kGoodList).has_value());
}

TEST(PropertyList, DatesReadAsTaggedSecondsAndOtherValuesAreNoDates) {
    const auto value = vorlo::PropertyList::parse(
        "<plist version=\"1.0\"><dict><key>when</key><date>2024-05-01T10:00:00Z</date>"
        "<key>real</key><real>1714557600</real><key>text</key><string>x</string></dict></plist>");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(vorlo::PropertyList::dateSeconds((*value)["when"]), 1714557600.0);
    EXPECT_FALSE(vorlo::PropertyList::dateSeconds((*value)["real"]).has_value());
    EXPECT_FALSE(vorlo::PropertyList::dateSeconds((*value)["text"]).has_value());
    EXPECT_FALSE(vorlo::PropertyList::string(*value, "when").has_value());
    EXPECT_FALSE(vorlo::PropertyList::string((*value)["text"], "x").has_value());
}

TEST(PropertyList, AReaderThatIsMissingDiesOrAnswersNonsenseGivesNothing) {
    TempDir dir;
    const std::vector<std::string> readers = {
        dir / "missing",
        dir.writeScript("exits", "exit 0"),
        // An answer longer than any list could give.
        dir.writeScript("too-long",
                        "printf '\\000\\377\\377\\377\\377\\377\\377\\377\\377'; exec sleep 5"),
        // A one-byte answer that is no value.
        dir.writeScript(
            "not-a-value",
            "printf '\\000\\001\\000\\000\\000\\000\\000\\000\\000\\377'; exec sleep 5"),
    };
    for (const auto& reader : readers) {
        vorlo::PropertyList::setReaderPathForTesting(reader);
        EXPECT_FALSE(vorlo::PropertyList::parse(kGoodList).has_value()) << reader;
    }
    vorlo::PropertyList::setReaderPathForTesting(std::nullopt);
    EXPECT_TRUE(vorlo::PropertyList::parse(kGoodList).has_value());
}

TEST(PropertyList, ThreadsShareTheReaderOneListAtATime) {
    std::vector<std::thread> threads;
    std::vector<int> correct(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &correct] {
            for (int i = 0; i < 20; ++i) {
                const std::string id = "com.example." + std::to_string(t) + "." + std::to_string(i);
                const auto value = vorlo::PropertyList::parse("<plist><dict><key>id</key><string>" +
                                                              id + "</string></dict></plist>");
                correct[t] += value && vorlo::PropertyList::string(*value, "id") == id ? 1 : 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(correct, std::vector<int>(8, 20));
}
