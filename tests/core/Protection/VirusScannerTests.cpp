/*
 * Runs scans through a fake scanner program that replies with prepared output and exit status, and
 * once through the real ClamAV program if it is installed. A test writes the reply into a control
 * folder, starts a scan and then checks the parsed report, the recorded arguments or the failure.
 * The Trash tests feed a detection from one scan into a move, which starts a second, confirming
 * scan of that file. The control folder and the Trash location travel through environment
 * variables, and a reply stays in force until the next one replaces it, so order matters: prepare,
 * scan, then check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/Protection/VirusScanner.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The build defines the macro as a string literal, so the two literals join into one path at
// compile time.
constexpr const char* fakeScanner = GLIMBROOK_FIXTURES_DIR "/clamscan/clamscan";

// Copies the raw bytes through buffer iterators, which skip no whitespace, so the result can be
// compared exactly. A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fake scanner answers what each test prepares; the scanned files are real
// files in a fixture folder, so detections get real snapshots.
class VirusScannerTest : public ::testing::Test {
  protected:
    // Must stay the first member: the ones below build their paths from it in declaration order,
    // and they are destroyed before it.
    TempDir dir;
    std::string control = dir.makeDir("control");
    // Tells the fake scanner where its reply lies and where to record the arguments it was given.
    ScopedEnv scannerControl{"FAKE_CLAMSCAN_DIR", control};
    // Moves the Trash into the temporary folder, so the tests leave the user's own Trash alone.
    ScopedEnv trashHome{"XDG_DATA_HOME", dir.makeDir("data")};
    // Resolved up front because a detection whose path runs through a link is dropped, and a
    // temporary folder may itself lie behind one.
    std::string root = PathContainment::resolved(dir.makeDir("scan"));
    VirusScanner scanner{fakeScanner};

    // Writes output and status together, so no status of an earlier reply lingers. The reply also
    // serves the confirming scan inside moveToTrash unless the test changes it in between.
    void answer(const std::string& output, int status = 0) const {
        dir.writeFile("control/output", output);
        dir.writeFile("control/status", std::to_string(status));
    }
    // The name may contain a subfolder, as "folder/inner.bin" does. The contents matter only to
    // tests that check a size or edit the file.
    std::string file(const std::string& name, const std::string& contents = "payload") const {
        return dir.writeFile("scan/" + name, contents);
    }
    // One argument per line, from the latest run only; a new run replaces the record.
    std::string arguments() const { return readFile(control + "/arguments"); }

    // Scans with a fresh cancellation that nobody stops and expects success. On failure it records
    // the error text and returns an empty report, so the caller's own checks still run instead of
    // reading a value that is not there.
    VirusScanner::Report scan(const std::string& at, const VirusScanner::Activity& activity = {}) {
        VirusScanner::Cancellation cancellation;
        auto report = scanner.scan(at, cancellation, activity);
        EXPECT_TRUE(report.hasValue()) << (report ? "" : report.error().message);
        return report ? *report : VirusScanner::Report{};
    }
};

TEST_F(VirusScannerTest, FindsTheScannerAtTheFirstInstallPathThatIsAnExecutableFile) {
    const std::string notExecutable = dir.writeFile("tools/clamscan", "#!/bin/sh\n");
    Locations::setOverride("/usr/local/clamav/bin/clamscan", notExecutable);
    Locations::setOverride("/opt/homebrew/bin/clamscan", fakeScanner);
    // The shell is executable as well, so it would be found if the search did not end at the
    // earlier match.
    Locations::setOverride("/usr/local/bin/clamscan", "/bin/sh");
    auto found = VirusScanner::installed();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->executable, fakeScanner);
    EXPECT_FALSE(found->database);

    // The first override still names the file that cannot be executed. The other two now name a
    // missing file and a folder. Folders usually carry the execute bit, so a permission check
    // alone would accept the last one.
    Locations::setOverride("/opt/homebrew/bin/clamscan", dir / "missing");
    Locations::setOverride("/usr/local/bin/clamscan", root);  // a folder
    EXPECT_FALSE(VirusScanner::installed());
}

TEST_F(VirusScannerTest, PassesTheArgumentsInOrderAndPrintsCleanFilesOnlyWhenFollowingProgress) {
    answer("");
    scan(root);
    // The scanned path comes after the options. Without an activity callback, --infected keeps the
    // scanner silent about clean files.
    EXPECT_EQ(arguments(),
              "--stdout\n--no-summary\n--recursive=yes\n--follow-dir-symlinks=0\n"
              "--follow-file-symlinks=0\n--alert-exceeds-max=yes\n--infected\n" +
                  root + "\n");

    // A set database adds its own option before the path. With a callback, --infected must go,
    // since the lines for clean files are what progress is read from.
    scanner.database = dir / "signatures.ndb";
    scan(root, [](const std::string&) {});
    EXPECT_EQ(arguments(),
              "--stdout\n--no-summary\n--recursive=yes\n--follow-dir-symlinks=0\n"
              "--follow-file-symlinks=0\n--alert-exceeds-max=yes\n--database=" +
                  dir / "signatures.ndb" + "\n" + root + "\n");
}

TEST_F(VirusScannerTest, AnEmptyFolderGivesACompleteReportWithoutDetections) {
    answer("");
    // Equality with a default report checks that there are no detections and that neither flag is
    // set.
    EXPECT_EQ(scan(root), VirusScanner::Report{});
}

TEST_F(VirusScannerTest, TurnsFoundLinesIntoDetectionsSortedByPathOnePerFile) {
    // The name holds the same ": " that separates path and signature, so the line has to be split
    // at the later one: "b: report.txt" and "Win.Test.One", not "b" and the rest.
    const std::string colon = file("b: report.txt");
    const std::string twice = file("a.bin");
    const std::string upper = file("Z.bin");
    answer(colon + ": Win.Test.One FOUND\n" + twice + ": First.Sig FOUND\n" + upper +
               ": Upper.Sig FOUND\n" + twice + ": Second.Sig FOUND\n",
           1);
    const auto report = scan(root);
    ASSERT_EQ(report.detections.size(), 3U);
    // "Z" is byte 0x5A and "a" is 0x61, so Z.bin leads here, while an order that ignores case
    // would put it last.
    EXPECT_EQ(report.detections[0].file, upper);  // plain byte order
    EXPECT_EQ(report.detections[1].file, twice);
    // Four lines name three files; for the repeated one the later signature replaces the earlier.
    EXPECT_EQ(report.detections[1].signature, "Second.Sig");
    EXPECT_EQ(report.detections[2].file, colon);
    EXPECT_EQ(report.detections[2].signature, "Win.Test.One");
    // The file has not changed since the scan, so a snapshot taken now must equal the one in the
    // detection.
    EXPECT_EQ(report.detections[2].snapshot, VirusScanner::FileSnapshot::of(colon));
    EXPECT_FALSE(report.incomplete);
    EXPECT_FALSE(report.stopped);
}

TEST_F(VirusScannerTest, LinesItCannotTrustAreDroppedAndMakeTheReportIncomplete) {
    const std::string kept = file("kept.bin");
    const std::string target = file("target.bin");
    // Both the link and its target lie inside the root, so checking only where the link leads
    // would let this path pass.
    fs::create_symlink(target, root + "/link.bin");
    // A real file, so its line is dropped for lying outside the root and not for being missing.
    const std::string outside = dir.writeFile("elsewhere/x.bin", "payload");
    // Called only to create the folder that the "a folder" case names.
    file("folder/inner.bin");
    struct Case {
        const char* name;
        std::string line;
        int status;
    };
    // The paths that fail do so for different reasons, yet the outcome is the same: no detection
    // and an incomplete report. The warning comes with status 0, so the line alone must set the
    // flag. In the last case the status claims a find that no line backs up, which sets it too.
    const std::vector<Case> cases = {
        {"scan limit", kept + ": Heuristics.Limits.Exceeded.MaxFileSize FOUND", 1},
        {"relative path", "scan/kept.bin: Sig FOUND", 1},
        {"outside the root", outside + ": Sig FOUND", 1},
        {"through a link", root + "/link.bin: Sig FOUND", 1},
        {"a folder", root + "/folder: Sig FOUND", 1},
        {"gone", root + "/gone.bin: Sig FOUND", 1},
        {"a warning", "LibClamAV Warning: cannot read " + kept, 0},
        {"found without a separator", "Something FOUND", 1},
        {"status 1 without lines", "", 1},
    };
    for (const auto& c : cases) {
        answer(c.line + "\n", c.status);
        const auto report = scan(root);
        EXPECT_TRUE(report.detections.empty()) << c.name;
        EXPECT_TRUE(report.incomplete) << c.name;
    }

    // One usable line beside a warning: the detection stays, and the report is still marked
    // incomplete. The line of blanks must not become a detection either.
    answer(kept + ": Real.Sig FOUND\nLibClamAV Warning: skipped something\n   \n", 1);
    const auto report = scan(root);
    ASSERT_EQ(report.detections.size(), 1U);
    EXPECT_TRUE(report.incomplete);
}

TEST_F(VirusScannerTest, AcceptsTheRootItselfAndEverythingUnderSlash) {
    const std::string single = file("single.bin");
    answer(single + ": Sig FOUND\n", 1);
    EXPECT_EQ(scan(single).detections.size(), 1U);
    // "--infected" and its newline are 11 characters, so the rest of the text is the scanned path
    // and nothing more.
    EXPECT_EQ(arguments().substr(arguments().rfind("--infected\n") + 11), single + "\n");

    // The earlier reply still applies. Appending a slash to this root would give "//", which no
    // reported path starts with, so containment must treat "/" specially.
    EXPECT_EQ(scan("/").detections.size(), 1U);
}

TEST_F(VirusScannerTest, AStatusOtherThanZeroOrOneFailsWithTheScannersFirstLine) {
    VirusScanner::Cancellation cancellation;
    // The reply opens with a blank line, so the line quoted is the first one with text. What
    // follows it ("more") stays out of the message.
    answer("\nLibClamAV Error: cl_load(): Can't get status of /x/clamav.hdb\nmore\n", 2);
    auto failed = scanner.scan(root, cancellation);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, VirusScanner::Failure::Kind::scan);
    EXPECT_EQ(failed.error().message,
              "ClamAV could not complete the scan. LibClamAV Error: cl_load(): Can't get status "
              "of /x/clamav.hdb");

    // Without signatures the engine's error gives way to what to do.
    for (const char* output :
         {"LibClamAV Error: cli_loaddbdir(): No supported database files found in "
          "/var/lib/clamav\nERROR: Can't open file or directory\n",
          "LibClamAV Error: cli_loaddbdir(): Can't open directory /var/lib/clamav\n"}) {
        // The status is 2 as in the failure above, so only the output can select the different
        // message.
        answer(output, 2);
        failed = scanner.scan(root, cancellation);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().message,
                  "ClamAV has no signatures yet. Fetch them with freshclam (in a terminal: sudo "
                  "freshclam), then start the scan again.")
            << output;
    }

    // With no output to quote, the message falls back to general advice.
    answer("", 40);
    failed = scanner.scan(root, cancellation);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message,
              "ClamAV could not complete the scan. Check that ClamAV and its signature database "
              "are installed.");

    // A program that cannot be started is a platform failure, kept apart from a scanner that ran
    // and reported trouble.
    VirusScanner missing{dir / "no-such-scanner"};
    failed = missing.scan(root, cancellation);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, VirusScanner::Failure::Kind::platform);
}

TEST_F(VirusScannerTest, ReportsTheFileInHandAndDropsCleanLinesFromTheOutput) {
    const std::string clean = file("clean.txt");
    const std::string infected = file("infected.bin");
    // The last line has to be parsed when the output ends, since no newline completes it.
    answer(clean + ": OK\n" + infected + ": Sig FOUND", 1);  // no final newline
    std::vector<std::string> seen;
    const auto report = scan(root, [&](const std::string& path) { seen.push_back(path); });
    // The first line always reports; the next one comes within 0.12 s or, on
    // a slow machine, at once; the last recorded file is reported once more
    // at the end. Either way each file is told in order, the last one last.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{clean, infected}));
    EXPECT_EQ(report.detections.size(), 1U);
    // An "OK" line is expected while following progress, so unlike a warning it does not make the
    // report incomplete.
    EXPECT_FALSE(report.incomplete);
}

TEST_F(VirusScannerTest, OutputPastTheBoundIsDroppedAndMarksTheReportIncomplete) {
    const std::string kept = file("kept.bin");
    // A detection, then far more warnings than the output keeps, then one
    // unfinished line longer than the bound.
    dir.writeFile("control/output", kept + ": Sig FOUND\n");
    {
        // Opened for appending, so the detection stays at the front, ahead of the flood that
        // exceeds the bound.
        std::ofstream out(control + "/output", std::ios::app);
        const std::string warning(99, 'w');
        // 50,000 lines of 99 characters plus a newline make 5,000,000 bytes.
        for (int i = 0; i < 50'000; ++i) {
            out << warning << '\n';
        }
        // Without a newline, a reader that waits for the end of a line would have to hold more
        // than maxKeptBytes.
        out << std::string(VirusScanner::maxKeptBytes + 10, 'x');
    }
    // Written directly, because answer() would replace the large output too.
    dir.writeFile("control/status", "1");
    const auto report = scan(root);
    ASSERT_EQ(report.detections.size(), 1U);
    EXPECT_TRUE(report.incomplete);
}

TEST_F(VirusScannerTest, AStopBeforeTheStartLaunchesNothing) {
    answer("");
    VirusScanner::Cancellation cancellation;
    cancellation.stop();
    auto report = scanner.scan(root, cancellation);
    // A stop is no failure: the scan succeeds with an empty report that carries both flags.
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->detections.empty());
    EXPECT_TRUE(report->stopped);
    EXPECT_TRUE(report->incomplete);
    // The fake scanner records its arguments when it runs, so a missing record shows that it was
    // never started.
    EXPECT_FALSE(fs::exists(control + "/arguments"));
}

TEST_F(VirusScannerTest, AStopDuringTheScanKeepsWhatWasFoundWhateverTheExitStatus) {
    const std::string infected = file("infected.bin");
    answer(infected + ": Sig FOUND\n");
    // The stop has to meet a scan still in progress, which this control file provides for.
    dir.writeFile("control/hold", "");
    VirusScanner::Cancellation cancellation;
    std::promise<void> started;
    // A promise can be fulfilled only once and a second set_value would throw, while the callback
    // may run several times.
    bool once = false;
    auto running = std::async(std::launch::async, [&] {
        return scanner.scan(root, cancellation, [&](const std::string&) {
            if (!once) {
                once = true;
                started.set_value();
            }
        });
    });
    // Once progress has been reported, the scanner's output has begun to arrive, so the stop that
    // follows has a detection to keep.
    started.get_future().wait();
    const auto begun = std::chrono::steady_clock::now();
    cancellation.stop();
    auto report = running.get();
    // A generous limit, there to show that the stop ends the scan instead of waiting for the
    // scanner to finish by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->stopped);
    EXPECT_TRUE(report->incomplete);
    ASSERT_EQ(report->detections.size(), 1U);
    EXPECT_EQ(report->detections[0].file, infected);
}

// ---- Moving a detection to the Trash ----

class VirusScannerTrashTest : public VirusScannerTest {
  protected:
    std::string infected = file("infected.bin", "12345");

    // Gets the detection from a real scan, so it carries a real snapshot. The reply stays in
    // place, and the confirming scan will therefore report the same signature unless a test
    // changes it. at(0) throws if nothing was detected, where [0] would be undefined.
    VirusScanner::Detection detect() {
        answer(infected + ": Sig FOUND\n", 1);
        auto report = scan(root);
        EXPECT_EQ(report.detections.size(), 1U);
        return report.detections.at(0);
    }
    std::string trashFiles() const { return dir / "data/Trash/files"; }
};

TEST_F(VirusScannerTrashTest, MovesAConfirmedDetectionToTheTrashAndAnswersItsSizeWhenDetected) {
    const auto detection = detect();
    auto freed = scanner.moveToTrash(detection);
    ASSERT_TRUE(freed) << freed.error().message;
    // Five is the length of "12345", the contents this fixture writes.
    EXPECT_EQ(*freed, 5);
    EXPECT_FALSE(fs::exists(infected));
    EXPECT_EQ(readFile(trashFiles() + "/infected.bin"), "12345");
    // The Trash layout pairs each file under files with a record of the same name under info.
    EXPECT_TRUE(fs::exists(dir / "data/Trash/info/infected.bin.trashinfo"));
    // The confirming scan looked at that file alone.
    EXPECT_EQ(arguments().substr(arguments().rfind("--infected\n") + 11), infected + "\n");
}

TEST_F(VirusScannerTrashTest, RefusesAFileThatIsNoLongerTheOneDetected) {
    struct Case {
        const char* name;
        // Applied between detection and move, the moment at which the file may no longer be the
        // one that was scanned.
        std::function<void(const std::string&)> change;
    };
    const std::vector<Case> cases = {
        {"edited", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }},
        {"touched",
         [](const std::string& path) {
             // Size and contents stay as they were; an hour's difference in the date is enough to
             // refuse.
             fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
         }},
        {"replaced by another file",
         [this](const std::string& path) {
             // Same size and date, another file.
             const std::string other = dir.writeFile("other.bin", "12345");
             // With equal size and date, only the file's identity on disk can tell the two apart.
             // The rename keeps the copied date.
             fs::last_write_time(other, fs::last_write_time(path));
             fs::rename(other, path);
         }},
        {"removed", [](const std::string& path) { fs::remove(path); }},
        {"swapped for a link",
         [this](const std::string& path) {
             // The link leads to the very file that was detected, so a check that follows links
             // would find nothing changed. The path itself has to be examined.
             fs::rename(path, dir / "moved.bin");
             fs::create_symlink(dir / "moved.bin", path);
         }},
    };
    for (const auto& c : cases) {
        // Each round needs the file afresh, since the previous one ended by removing it.
        std::ofstream(infected, std::ios::trunc) << "12345";
        const auto detection = detect();
        c.change(infected);
        auto refused = scanner.moveToTrash(detection);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.error(), VirusScanner::Failure::changed()) << c.name;
        EXPECT_FALSE(fs::exists(trashFiles() + "/infected.bin")) << c.name;
        // Clears what the change left behind. For a link this removes the link itself, so the next
        // round does not write through it; for a missing file it does nothing.
        fs::remove(infected);
    }
}

TEST_F(VirusScannerTrashTest, RefusesWhenTheConfirmingScanNoLongerReportsTheSameSignature) {
    const auto detection = detect();
    // The file is untouched and still matches its snapshot, so only the different signature can
    // cause the refusal.
    answer(infected + ": Another.Sig FOUND\n", 1);
    auto refused = scanner.moveToTrash(detection);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "The file changed or the detection could not be confirmed. Run a new scan.");
    EXPECT_TRUE(fs::exists(infected));

    // When the confirming scan itself fails, that failure is passed on and not turned into
    // "changed"; the file stays in both cases.
    answer("ERROR: Can't open file\n", 2);
    refused = scanner.moveToTrash(detection);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, VirusScanner::Failure::Kind::scan);
    EXPECT_TRUE(fs::exists(infected));
}

// ---- The real scanner ----

// ClamAV's own scanner over the EICAR test file, with a signature database
// the test writes, reached through the tool path and a wrapper that adds the
// database: the parser meets the real program's output.
TEST(RealClamscanTest, DetectsTheEicarTestFileAndMovesItToTheTrash) {
    const std::string clamscan = "/usr/bin/clamscan";
    if (::access(clamscan.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "ClamAV is not installed";
    }
    TempDir dir;
    ScopedEnv trashHome{"XDG_DATA_HOME", dir.makeDir("data")};
    // The doubled backslash stands for a single byte in the file.
    const std::string eicar =
        "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
    // The signature needs its pattern in hex, two digits per byte with the high half first: "X" is
    // 0x58 and gives "58". Reading as unsigned char keeps both table indexes between 0 and 15.
    std::string hex;
    for (unsigned char c : eicar) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    // The fields are the signature's name, target type 0 for any file, "*" for any offset, and the
    // pattern.
    const std::string database =
        dir.writeFile("db/test.ndb", "Glimbrook.Test.EICAR:0:*:" + hex + "\n");
    // A scanner found by installed() has no database set, so the wrapper supplies it and hands on
    // the other arguments unchanged. With exec the shell becomes clamscan, so there is no extra
    // process between the two.
    const std::string wrapper =
        dir.writeScript("bin/clamscan", "exec " + clamscan + " -d '" + database + "' \"$@\"");
    Locations::setOverride("/usr/local/clamav/bin/clamscan", wrapper);

    const std::string root = PathContainment::resolved(dir.makeDir("home"));
    const std::string infected = dir.writeFile("home/Downloads/eicar.com", eicar);
    dir.writeFile("home/Documents/notes.txt", "nothing to see");

    auto scanner = VirusScanner::installed();
    ASSERT_TRUE(scanner);
    VirusScanner::Cancellation cancellation;
    std::vector<std::string> seen;
    auto report =
        scanner->scan(root, cancellation, [&](const std::string& path) { seen.push_back(path); });
    ASSERT_TRUE(report) << report.error().message;
    ASSERT_EQ(report->detections.size(), 1U);
    EXPECT_EQ(report->detections[0].file, infected);
    // ClamAV may add a suffix to names from a database that is not its own, so only the beginning
    // is compared.
    EXPECT_EQ(report->detections[0].signature.rfind("Glimbrook.Test.EICAR", 0), 0U);
    EXPECT_FALSE(report->incomplete);
    // Which paths are reported depends on timing, so the test asks only for some progress.
    EXPECT_FALSE(seen.empty());

    auto freed = scanner->moveToTrash(report->detections[0]);
    ASSERT_TRUE(freed) << freed.error().message;
    EXPECT_EQ(*freed, static_cast<std::int64_t>(eicar.size()));
    EXPECT_TRUE(fs::exists(dir / "data/Trash/files/eicar.com"));
    EXPECT_FALSE(fs::exists(infected));
}

}  // namespace
}  // namespace vorlo
