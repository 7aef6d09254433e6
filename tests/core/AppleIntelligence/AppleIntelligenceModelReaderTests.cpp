/*
 * Checks how asset state files and folders on a fake disk become one reading per model set. The
 * disk tests first fill an AssetServiceFixture with records or raw files and then call the reader.
 * Most results are looked up by position in AppleIntelligenceCatalog::sets(), so the catalogue
 * order matters here. The other tests pass strings straight to the name parser, the version
 * comparison and the raw value functions, and need no fixture.
 */
#include <gtest/gtest.h>

#include "AssetFixture.hpp"
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"
#include "core/AppleIntelligence/AppleIntelligenceModelReader.hpp"

namespace vorlo {
namespace {

using testing::assetID;
using testing::AssetServiceFixture;
namespace Reader = AppleIntelligenceModelReader;
using State = AppleIntelligenceFolderState;

// These five types stand in catalogue order, core at index 0 and spatial at index 4. The bare
// indices into reading.sets below depend on that order.
const std::string core = "com.apple.MobileAsset.UAF.FM.GenerativeModels";
const std::string visualModelAsset = "com.apple.MobileAsset.UAF.FM.Visual";
const std::string codeModelAsset = "com.apple.MobileAsset.UAF.FM.CodeLM";
const std::string cleanup = "com.apple.MobileAsset.UAF.Photos.MagicCleanup";
const std::string spatial = "com.apple.MobileAsset.UAF.Photos.SpatialPhotosRelive";

// Each catalogue type in its own state on one fixture disk: what the reading,
// the sizes and the overview's total make of it.
TEST(AppleIntelligenceModelReaderTest, ReadsEachCatalogueSetFromItsStateFilesAndFolder) {
    AssetServiceFixture fixture;
    // Core: two assets, one in two versions (the newer counts), one on its way out.
    fixture.addAsset(core, "base", "2.9", assetID('a'), 100);
    // Version pieces compare as numbers, so 2.10 beats 2.9 and base contributes 300 rather than
    // 100. With the tokenizer's 5 bytes the set comes to 305.
    fixture.addAsset(core, "base", "2.10", assetID('b'), 300);
    // An asset on its way out that is still on disk counts twice over: among the 3 records and as
    // the 1 eliminating.
    fixture.addAsset(core, "tokenizer", "1", assetID('c'), 5, true, true);
    // Visual: a record whose content is gone, and one the system marks as removed.
    fixture.addAsset(visualModelAsset, "image_gen", "1.2.3", assetID('d'), 50, false, true);
    fixture.root.makeDir(fixture.relative(fixture.assetFolder(visualModelAsset)) + "/purpose_auto");
    // The catalogue file is named after the type, with underscores for dots. A folder with nothing
    // else in it must read as empty, or a removed set would still look present.
    fixture.root.writeFile(fixture.relative(fixture.assetFolder(visualModelAsset)) +
                               "/purpose_auto/com_apple_MobileAsset_UAF_FM_Visual.xml",
                           "<catalogue/>");
    // Code: no records, but model content left in the folder (a partial set).
    fixture.root.writeFile(
        fixture.relative(fixture.assetFolder(codeModelAsset)) + "/leftover/model", "x");
    // Clean Up: one record without a valid asset id (39 digits).
    fixture.addAsset(cleanup, "cleanup", "3", std::string(39, 'e'), 70);
    // Spatial: nothing at all.
    // A type outside the catalogue is never read.
    fixture.addAsset("com.apple.MobileAsset.Other", "x", "1", assetID('f'), 999);

    const auto reading = Reader::read();
    // Stops the test on a wrong count, because the loop below indexes five entries.
    ASSERT_EQ(reading.sets.size(), 5u);
    struct Expected {
        int records;
        int eliminating;
        // Unknown and zero differ: nullopt means something is there whose size can't be told, 0
        // means there is nothing to add up.
        std::optional<std::int64_t> bytes;
        State folder;
        bool present;
    };
    // Rows follow the catalogue order. The third has no records but is present because its folder
    // holds files; the second has an eliminating record and a folder, yet is absent because that
    // folder is empty.
    const Expected expected[] = {
        {3, 1, 305, State::holdsFiles, true},
        {0, 1, 0, State::empty, false},
        {0, 0, std::nullopt, State::holdsFiles, true},
        {1, 0, std::nullopt, State::holdsFiles, true},
        {0, 0, 0, State::missing, false},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(reading.sets[i].set.title);
        EXPECT_EQ(reading.sets[i].set, AppleIntelligenceCatalog::sets()[i]);
        EXPECT_EQ(reading.sets[i].recordsOnDisk, expected[i].records);
        EXPECT_EQ(reading.sets[i].eliminating, expected[i].eliminating);
        EXPECT_EQ(reading.sets[i].latestBytes, expected[i].bytes);
        EXPECT_EQ(reading.sets[i].folder, expected[i].folder);
        EXPECT_EQ(reading.sets[i].isPresent(), expected[i].present);
    }
    // Core, code and cleanup are present; visual and spatial are not.
    EXPECT_EQ(reading.present().size(), 3u);
    EXPECT_EQ(reading.latestBytes(), std::nullopt);  // two present sets have no size
}

TEST(AppleIntelligenceModelReaderTest, SumsTheNewestVersionOfEachAssetWhenAllSizesAreKnown) {
    AssetServiceFixture fixture;
    fixture.addAsset(visualModelAsset, "gen", "1.0", assetID('1'), 10);
    fixture.addAsset(visualModelAsset, "gen", "1.0.0", assetID('2'),
                     20);  // 1.0 is older than 1.0.0
    fixture.addAsset(visualModelAsset, "emoji", "4", assetID('3'), 7);
    fixture.addAsset(spatial, "relive", "1", assetID('4'), 1000);
    const auto reading = Reader::read();
    // The newer gen (20) plus emoji (7) gives 27; the 10 bytes of version 1.0 are left out.
    EXPECT_EQ(reading.sets[1].latestBytes, 27);
    EXPECT_EQ(reading.sets[4].latestBytes, 1000);
    // 27 + 1000. The three sets with nothing on disk don't make the total unknown.
    EXPECT_EQ(reading.latestBytes(), 1027);
}

TEST(AppleIntelligenceModelReaderTest, OneAssetIdWithTwoSizesForOneVersionMakesTheSizeUnknown) {
    AssetServiceFixture fixture;
    const auto id = assetID('9');
    fixture.addAsset(codeModelAsset, "gen", "2", id, 100);
    // A second state file for the same id and version, claiming 200 bytes where the first says
    // 100. Neither can be preferred, so the size has to become unknown instead of 100, 200 or 300.
    fixture.writeState(
        codeModelAsset, "gen_2_y",
        testing::keyedArchive(
            {{"assetID", id}, {"downloadedFilesystemBytes", 200}, {"isOnFilesystem", true}}));
    const auto reading = Reader::read();
    // Records are counted by asset id, so two files with one id make one record.
    EXPECT_EQ(reading.sets[2].recordsOnDisk, 1);
    EXPECT_EQ(reading.sets[2].latestBytes, std::nullopt);
}

TEST(AppleIntelligenceModelReaderTest, AStateFileThatDoesNotDecodeNeverCountsAsOnDisk) {
    AssetServiceFixture fixture;
    fixture.root.writeFile(fixture.relative(fixture.descriptors()) +
                               "/AutoAssetDescriptors_Entry_" + visualModelAsset + "_gen_1_x.state",
                           "not a property list");
    // Unlike the file above, this one is a readable property list, but its $objects is a number,
    // so decoding fails one step later.
    fixture.writeState(visualModelAsset, "gen_2_x",
                       {{"$archiver", "NSKeyedArchiver"}, {"$objects", 5}});
    const auto records = Reader::readRecords(fixture.descriptors());
    // Files that fail to decode still yield a record each; they are not skipped.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.isOnFilesystem, false);
        EXPECT_EQ(record.assetID, std::nullopt);
    }
    EXPECT_FALSE(Reader::read().sets[1].isPresent());
}

TEST(AppleIntelligenceModelReaderTest, FileNamesGiveTypeSpecifierAndVersion) {
    struct Case {
        const char* name;
        std::optional<Reader::Identity> identity;
    };
    // The type ends at the first underscore, the last piece is dropped and the one before it is
    // the version. What remains is the specifier, which may hold underscores itself: "a__1_z"
    // gives "a_" and "1". Too few pieces, a type that doesn't start with "com." or another file
    // extension gives no identity.
    const Case cases[] = {
        {"AutoAssetDescriptors_Entry_com.apple.MobileAsset.UAF.FM.Visual_image_gen_1.2.3_ab.state",
         Reader::Identity{"com.apple.MobileAsset.UAF.FM.Visual", "image_gen", "1.2.3"}},
        {"AutoAssetDescriptors_Entry_com.x_a__1_z.state", Reader::Identity{"com.x", "a_", "1"}},
        {"AutoAssetDescriptors_Entry_com.apple.MobileAsset.UAF.FM.Visual_a_b.state", std::nullopt},
        {"AutoAssetDescriptors_Entry_org.x_a_1_z.state", std::nullopt},
        {"AutoAssetDescriptors_Entry_com.x_a_1_z.plist", std::nullopt},
        {"AutoAssetDescriptors_Entry_nounderscore.state", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reader::identity(c.name), c.identity) << c.name;
    }
}

TEST(AppleIntelligenceModelReaderTest, VersionsOrderByNumberPiecesThenLength) {
    EXPECT_TRUE(Reader::versionIsOrdered("2.9", "2.10"));
    EXPECT_FALSE(Reader::versionIsOrdered("2.10", "2.9"));
    EXPECT_TRUE(Reader::versionIsOrdered("1.0", "1.0.0"));
    // Neither order holds for "1,2" and "1.2", so the two count as equal: a comma separates pieces
    // just as a dot does.
    EXPECT_FALSE(Reader::versionIsOrdered("1,2", "1.2"));
    EXPECT_FALSE(Reader::versionIsOrdered("1.2", "1,2"));
    EXPECT_TRUE(Reader::versionIsOrdered("x.1", "0.2"));  // a piece that is no number counts as 0
}

TEST(AppleIntelligenceModelReaderTest, AFolderHoldingOnlyItsCatalogueFilesIsEmpty) {
    AssetServiceFixture fixture;
    const std::string folder = fixture.relative(fixture.assetFolder(spatial));
    const std::string catalogue = folder + "/purpose_auto/" + Reader::folderName(spatial) + ".xml";
    fixture.root.writeFile(catalogue, "a");
    // The catalogue's ".purged" sibling is ignored as well.
    fixture.root.writeFile(catalogue + ".purged", "b");
    EXPECT_EQ(Reader::folderState(spatial, fixture.assets()), State::empty);
    // One file besides those two is enough to turn the state to holdsFiles.
    fixture.root.writeFile(folder + "/other", "c");
    EXPECT_EQ(Reader::folderState(spatial, fixture.assets()), State::holdsFiles);
    // A folder that exists with nothing inside is empty; missing is kept for a folder that isn't
    // there, as the last line checks.
    fixture.root.makeDir(fixture.relative(fixture.assetFolder(codeModelAsset)));
    EXPECT_EQ(Reader::folderState(codeModelAsset, fixture.assets()), State::empty);
    EXPECT_EQ(Reader::folderState(visualModelAsset, fixture.assets()), State::missing);
}

TEST(AppleIntelligenceModelReaderTest, FolderStateRawValuesMatchExactly) {
    EXPECT_EQ(appleIntelligenceFolderState("holdsFiles"), State::holdsFiles);
    // Matching is case-sensitive, and an unknown value gives nullopt rather than a default state.
    EXPECT_EQ(appleIntelligenceFolderState("HoldsFiles"), std::nullopt);
    EXPECT_EQ(rawValue(State::missing), "missing");
}

}  // namespace
}  // namespace vorlo
