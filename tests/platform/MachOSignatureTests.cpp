/*
 * Builds small Mach-O files in memory, signed or not, and checks what the parser reads from them.
 * The damage tests start from one good signed file and change a single field or cut it short, so
 * each failure points at one bounds or format check. Three outcomes are kept apart: unsigned,
 * damaged and not Mach-O at all. The last test goes through files on disk instead of bytes.
 */
#include <gtest/gtest.h>

#include "platform/MachOSignature/MachOSignature.hpp"
#include "support/MachOFixture.hpp"
#include "support/TempDir.hpp"

namespace MachO = vorlo::MachOSignature;
using vorlo::testing::fatMachO;
using vorlo::testing::MachOSigning;
using vorlo::testing::thinMachO;
using Status = MachO::Status;

namespace {

// Version 0x20400 is above 0x20200, so this code directory has room for the team.
const MachOSigning teamSigned{"com.example.editor", "ABCDE12345", 0x20400,
                              vorlo::testing::appGroupEntitlements({"group.com.example"})};

}  // namespace

TEST(MachOSignature, ReadsIdentifierTeamAndEntitlementsOfThinAndFatFiles) {
    const auto thin = MachO::parse(thinMachO(teamSigned));
    EXPECT_EQ(thin.status, Status::signed_);
    EXPECT_EQ(thin.identifier, "com.example.editor");
    EXPECT_EQ(thin.teamID, "ABCDE12345");
    ASSERT_TRUE(thin.entitlements.has_value());
    EXPECT_NE(thin.entitlements->find("group.com.example"), std::string::npos);

    // Before version 0x20200 a CodeDirectory has no team field at all.
    const auto old = MachO::parse(thinMachO(MachOSigning{"old.tool", "IGNORED123", 0x20100, {}}));
    EXPECT_EQ(old.status, Status::signed_);
    EXPECT_EQ(old.identifier, "old.tool");
    EXPECT_EQ(old.teamID, std::nullopt);
    EXPECT_EQ(old.entitlements, std::nullopt);

    // The second slice is unsigned, yet the file counts as signed with the first slice's team.
    const auto fat = MachO::parse(fatMachO({thinMachO(teamSigned), thinMachO(std::nullopt)}));
    EXPECT_EQ(fat.status, Status::signed_);
    EXPECT_EQ(fat.teamID, "ABCDE12345");
    // A damaged first slice does not hide a good second one.
    const auto secondSlice = MachO::parse(fatMachO({"\xcf\xfa\xed\xfe", thinMachO(teamSigned)}));
    EXPECT_EQ(secondSlice.identifier, "com.example.editor");
}

TEST(MachOSignature, TellsUnsignedNotMachOAndDamagedApart) {
    EXPECT_EQ(MachO::parse(thinMachO(std::nullopt)).status, Status::unsigned_);
    EXPECT_EQ(MachO::parse("#!/bin/sh\necho hi\n").status, Status::notMachO);
    EXPECT_EQ(MachO::parse("").status, Status::notMachO);

    const std::string good = thinMachO(teamSigned);
    // Every cut of a signed file is damaged (or, cut inside the header, no Mach-O).
    for (std::size_t length = 4; length < good.size(); length += 7) {
        // Lengths run 4, 11, 18 and so on: the four magic bytes are always there, and the step of
        // 7 moves the cut across field boundaries.
        const auto status = MachO::parse(good.substr(0, length)).status;
        EXPECT_TRUE(status == Status::damaged || status == Status::notMachO) << length;
    }

    // Each case overwrites one 32-bit field of a good file. Offset 36 is the size field of LC_UUID
    // (32 + 4), and 68 is the signature's size (56 + 12). A command size of zero matters because a
    // walk over the commands would never advance.
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    };
    // Offsets into the file built by thinMachO: header 32 bytes, LC_UUID 24,
    // LC_CODE_SIGNATURE at 56 (data offset at 64), the super blob at 80.
    const std::vector<Case> cases = {
        {"command count past the commands", 16, 1000},
        {"command size zero", 36, 0},
        {"signature offset past the end", 64, 0x7fffffff},
        {"signature size past the end", 68, 0xffffffff},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        vorlo::testing::machO::setLittle(bytes, c.at, c.value);
        EXPECT_EQ(MachO::parse(bytes).status, Status::damaged) << c.name;
    }
    // Big-endian fields of the signature itself.
    auto withBig = [&](std::size_t at, std::uint32_t value) {
        // A fresh copy for each call, so one damaged field never carries over into the next check.
        std::string bytes = good;
        std::string word;
        vorlo::testing::machO::putBig(word, value);
        bytes.replace(at, 4, word);
        return MachO::parse(bytes).status;
    };
    EXPECT_EQ(withBig(80, 0x12345678), Status::damaged) << "super blob magic";
    EXPECT_EQ(withBig(88, 0xffffffff), Status::damaged) << "blob count";
    EXPECT_EQ(withBig(96, 0x7ffffff0), Status::damaged) << "code directory offset";
    // The code directory starts 28 bytes into the super blob, after a 12-byte header and two
    // 8-byte index entries. Its identifier offset lies 20 bytes further, at 128 in the file.
    EXPECT_EQ(withBig(80 + 28 + 20, 0x7ffffff0), Status::damaged) << "identifier offset";

    // A fat header naming more architectures than it holds.
    std::string fat = fatMachO({thinMachO(teamSigned)});
    std::string many;
    vorlo::testing::machO::putBig(many, 31);
    // The count follows the four-byte fat magic; it now claims 31 slices where one exists.
    fat.replace(4, 4, many);
    EXPECT_EQ(MachO::parse(fat).status, Status::damaged);
}

TEST(MachOSignature, ReadsFilesAndRefusesWhatIsNoFile) {
    vorlo::testing::TempDir dir;
    const auto reading = MachO::read(dir.writeFile("Editor", thinMachO(teamSigned)));
    EXPECT_EQ(reading.identifier, "com.example.editor");
    EXPECT_EQ(MachO::read(dir / "missing").status, Status::notMachO);
    // A missing path and a folder give a status like any other bytes that are no Mach-O, not an
    // error of their own.
    EXPECT_EQ(MachO::read(dir.makeDir("folder")).status, Status::notMachO);
}
