#include <gtest/gtest.h>

#include "platform/PropertyList/PropertyList.hpp"
#include "support/PropertyListFixture.hpp"

using vorlo::testing::TempDir;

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
