#include <gtest/gtest.h>

#include <chrono>

#include "core/AppleIntelligence/KeyedArchiveReader.hpp"

namespace vorlo {
namespace {

nlohmann::json ref(int index) {
    return {{"CF$UID", index}};
}

nlohmann::json archive(nlohmann::json objects, nlohmann::json top = {{"root", ref(1)}}) {
    return {{"$archiver", "NSKeyedArchiver"},
            {"$objects", std::move(objects)},
            {"$top", std::move(top)}};
}

TEST(KeyedArchiveReaderTest, ResolvesDictionariesArraysAndNull) {
    const auto root = KeyedArchiveReader::root(archive(
        {"$null",
         {{"NS.keys", {ref(2), ref(3)}}, {"NS.objects", {ref(4), ref(5)}}, {"$class", ref(6)}},
         "size",
         "list",
         42,
         {{"NS.objects", {ref(0), ref(2)}}, {"$class", ref(6)}},
         {{"$classname", "NSDictionary"}}}));
    ASSERT_TRUE(root);
    EXPECT_EQ(*root, (nlohmann::json{{"size", 42}, {"list", {nullptr, "size"}}}));
}

TEST(KeyedArchiveReaderTest, TakesTheOnlyTopEntryWithoutRoot) {
    const auto root = KeyedArchiveReader::root(archive({"$null", "hello"}, {{"object", ref(1)}}));
    EXPECT_EQ(root, nlohmann::json("hello"));
}

TEST(KeyedArchiveReaderTest, RefusesWhatIsNoKeyedArchive) {
    EXPECT_FALSE(KeyedArchiveReader::root(nlohmann::json::array()));
    EXPECT_FALSE(KeyedArchiveReader::root(archive({"$null"}, nlohmann::json::object())));
    auto other = archive({"$null"});
    other["$archiver"] = "NSArchiver";
    EXPECT_FALSE(KeyedArchiveReader::root(other));
}

// Hostile archives: a cycle, references out of range, deep nesting and a
// graph whose every object is reached along two paths (2^N paths in all).
TEST(KeyedArchiveReaderTest, HostileArchivesResolveQuicklyToBoundedValues) {
    const auto cyclic = KeyedArchiveReader::root(
        archive({"$null", {{"self", ref(1)}, {"far", ref(99)}, {"neg", ref(-1)}}}));
    EXPECT_EQ(cyclic, (nlohmann::json{{"self", nullptr}, {"far", nullptr}, {"neg", nullptr}}));

    nlohmann::json deep = "bottom";
    for (int i = 0; i < 200; ++i) {
        deep = nlohmann::json::array({deep});
    }
    const auto nested = KeyedArchiveReader::root(archive({"$null", deep}));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->dump().find("bottom"), std::string::npos);

    nlohmann::json objects = nlohmann::json::array({"$null"});
    for (int i = 1; i < 60; ++i) {
        objects.push_back(nlohmann::json::array({ref(i + 1), ref(i + 1)}));
    }
    objects.push_back("leaf");
    const auto started = std::chrono::steady_clock::now();
    const auto doubled = KeyedArchiveReader::root(archive(objects));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_TRUE(doubled);
    EXPECT_LE(doubled->dump().size(), 4 * KeyedArchiveReader::maxResolvedValues * 8);
}

TEST(KeyedArchiveReaderTest, ALargeTextReachedManyTimesIsCopiedOnlyWithinTheBudget) {
    nlohmann::json references = nlohmann::json::array();
    for (int i = 0; i < 50'000; ++i) {
        references.push_back(ref(2));
    }
    const auto root =
        KeyedArchiveReader::root(archive({"$null", references, std::string(1 << 20, 'x')}));
    ASSERT_TRUE(root);
    std::size_t copied = 0;
    for (const auto& element : *root) {
        copied += element.is_string() ? element.get_ref<const std::string&>().size() : 0;
    }
    EXPECT_LE(copied, KeyedArchiveReader::maxResolvedBytes);
    EXPECT_TRUE(root->front().is_string());
    EXPECT_TRUE(root->back().is_null());
}

TEST(KeyedArchiveReaderTest, ReferencesAreOnlyCFUIDObjects) {
    EXPECT_EQ(KeyedArchiveReader::uid(ref(7)), 7);
    EXPECT_EQ(KeyedArchiveReader::uid(7), std::nullopt);
    EXPECT_EQ(KeyedArchiveReader::uid(nlohmann::json{{"CF$UID", "7"}}), std::nullopt);
    EXPECT_EQ(KeyedArchiveReader::uid(nlohmann::json{{"CF$UID", 7}, {"x", 1}}), std::nullopt);
}

}  // namespace
}  // namespace vorlo
