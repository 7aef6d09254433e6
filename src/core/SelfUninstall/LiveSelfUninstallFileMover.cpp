/*
 * Moves the app's data and its bundle to the Trash in background jobs. Each coroutine copies what
 * it needs out of options_, hands a job to background_ and awaits the result. For data,
 * moveDataFiles vets the candidates and passes the list to the policy's moveAllOrNothing with the
 * callbacks from liveActions. For the bundle, the policy's evaluation yields either a refusal or
 * one Trash move. An inert mover offers the same interface and touches no files.
 */
#include "core/SelfUninstall/LiveSelfUninstallFileMover.hpp"

#include <unistd.h>

#include <filesystem>

#include "core/SelfUninstall/SelfUninstallState.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Trash/Trash.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

using Refusal = SelfUninstallPolicy::Refusal;
namespace fs = std::filesystem;

namespace {

// A trailing slash counts as an empty last part: /a/b gives /a, but /a/b/ gives /a/b.
std::string parentOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

std::string runningBundle() {
    return parentOf(Bundle::contentsDirectory());
}

// Looks at the entry itself and not at a link's target, so a dangling symlink still counts as
// present.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The Trash's record of an item, beside its "files" folder.
std::string infoRecordOf(const std::string& trashedPath) {
    // Goes up two levels and into "info": /T/files/a.txt gives /T/info/a.txt.trashinfo.
    const fs::path item(trashedPath);
    return (item.parent_path().parent_path() / "info" / (item.filename().string() + ".trashinfo"))
        .string();
}

// The file manager would refuse to remove it: its folder is not writable.
bool isDeletable(const std::string& path) {
    // Moving an entry away changes its parent folder, so write and search permission are tested
    // there and not on the item.
    return ::access(parentOf(path).c_str(), W_OK | X_OK) == 0;
}

// A folder of the app's named `name` directly inside `root`; empty when
// either is missing or the name would lead elsewhere.
std::string folderNamed(const std::string& root, const std::string& name) {
    // Joining an empty name would yield the root folder itself, and ".." its parent. The empty
    // result makes moveDataFiles skip the candidate.
    if (root.empty() || name.empty() || name.find('/') != std::string::npos || name == "." ||
        name == "..") {
        return {};
    }
    return root + "/" + name;
}

// On this desktop the settings live in a folder named for the app that holds
// nothing else of anyone's (the settings file and its neighbours).
bool settingsHaveOwnFolder(const SelfUninstallPolicy::DataRoots& roots,
                           const std::string& bundleIdentifier) {
    // With the identifier a.b.c, a preferences root of /home/u/.config/a.b.c qualifies and
    // /home/u/.config does not. In the second case moveDataFiles lists only the settings file.
    return !roots.preferencesFileName.empty() && !roots.preferences.empty() &&
           PathText::lastComponent(PathContainment::standardized(roots.preferences)) ==
               bundleIdentifier;
}

// The trash callback holds a reference, so the Trash has to outlive the returned actions.
SelfUninstallPolicy::MoveActions liveActions(Trash& trash) {
    SelfUninstallPolicy::MoveActions actions;
    actions.trash =
        [&trash](const std::string& path) -> Expected<std::optional<std::string>, std::string> {
        auto outcome = trash.moveToTrash(path);
        if (!outcome) {
            return unexpected(outcome.error().error.localizedDescription);
        }
        return std::optional<std::string>(outcome->trashedPath);
    };
    actions.copy = [](const std::string& path) -> Expected<std::string, std::string> {
        // The random folder name lets the copy keep its own file name without meeting an earlier
        // copy.
        const fs::path folder = fs::path(StandardFolders::temporary()) /
                                ("vorlo-uninstall-" + UUID::random().uuidString());
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            return unexpected(ec.message());
        }
        const fs::path copy = folder / fs::path(path).filename();
        fs::copy_file(path, copy, ec);
        if (ec) {
            return unexpected(ec.message());
        }
        return copy.string();
    };
    actions.putBack = [](const std::string& inTrash,
                         const std::string& former) -> std::optional<std::string> {
        std::error_code ec;
        // A rename would silently replace a file at the former path, so an occupied path is
        // reported and the item stays in the Trash.
        if (exists(former)) {
            return std::string("something new stands at ") + former;
        }
        fs::rename(inTrash, former, ec);
        if (ec) {
            return ec.message();
        }
        // The item is back: its Trash record would name an item no longer there.
        fs::remove(infoRecordOf(inTrash), ec);
        // An error from deleting the record is dropped: the item is already back, and nullopt
        // means success.
        return std::nullopt;
    };
    return actions;
}

// Each method suspends once and then gives a fixed negative answer.
class InertSelfUninstallFileMover final : public SelfUninstallFileMover {
  public:
    MainTask<SelfUninstallDataMove> moveData() override {
        co_await yieldToMainActor();
        co_return SelfUninstallDataMove::failed;
    }
    MainTask<std::optional<Refusal>> appRefusal() override {
        co_await yieldToMainActor();
        co_return Refusal::notThisApp;
    }
    MainTask<SelfUninstallAppMove> moveApp() override {
        co_await yieldToMainActor();
        co_return SelfUninstallAppMove::refused(Refusal::notThisApp);
    }
};

}  // namespace

LiveSelfUninstallFileMover::LiveSelfUninstallFileMover() : LiveSelfUninstallFileMover(Options{}) {}

// Fills each option left unset with its live value, so given and live values can be mixed.
LiveSelfUninstallFileMover::LiveSelfUninstallFileMover(Options options)
    : options_(std::move(options)), background_(std::make_shared<BackgroundWork>()) {
    if (options_.bundleURL.empty()) {
        options_.bundleURL = runningBundle();
    }
    if (options_.bundleIdentifier.empty()) {
        options_.bundleIdentifier = Bundle::infoValue("CFBundleIdentifier").value_or("");
    }
    if (!options_.roots) {
        options_.roots = SelfUninstallPolicy::DataRoots::live();
    }
    if (options_.runningExecutable.empty()) {
        options_.runningExecutable = Bundle::executablePath();
    }
    // Has to follow the bundle and identifier defaults, because the lambda captures both by value
    // here.
    if (!options_.otherCopies) {
        options_.otherCopies = [bundle = options_.bundleURL, id = options_.bundleIdentifier] {
            return SelfUninstallPolicy::otherCopies(bundle, id);
        };
    }
    if (options_.trash == nullptr) {
        options_.trash = &Trash::live();
    }
}

LiveSelfUninstallFileMover::~LiveSelfUninstallFileMover() = default;

// Missing folders are skipped, but one existing folder that fails its check fails the whole call.
// The checks all come before moveAllOrNothing, so such a failure leaves everything where it was.
SelfUninstallDataMove LiveSelfUninstallFileMover::moveDataFiles(
    const SelfUninstallPolicy::DataRoots& roots, const std::string& bundleIdentifier,
    Trash& trash) {
    std::vector<SelfUninstallPolicy::DataItem> items;
    for (const auto& folder : SelfUninstallPolicy::dataFolders(roots, bundleIdentifier)) {
        if (!exists(folder)) {
            continue;
        }
        if (!SelfUninstallPolicy::isOwnDataFolder(folder, roots, bundleIdentifier) ||
            !isDeletable(folder)) {
            return SelfUninstallDataMove::failed;
        }
        items.push_back(SelfUninstallPolicy::DataItem::folder(folder));
    }
    // The toolkit's cache of the app's compiled views, and the folder the
    // app shares with its watch agent (stopped before this runs).
    for (const std::string& folder :
         {folderNamed(roots.caches, roots.toolkitCacheName),
          folderNamed(roots.applicationSupport, roots.handoffFolderName)}) {
        if (folder.empty() || !exists(folder)) {
            continue;
        }
        if (!isDeletable(folder)) {
            return SelfUninstallDataMove::failed;
        }
        items.push_back(SelfUninstallPolicy::DataItem::folder(folder));
    }
    if (settingsHaveOwnFolder(roots, bundleIdentifier)) {
        // Nothing here rewrites the settings behind the app's back, so the
        // folder itself goes, and Restore puts it back where it was; the app
        // quits right after and removes whatever it wrote there meanwhile.
        if (exists(roots.preferences)) {
            items.push_back(SelfUninstallPolicy::DataItem::folder(roots.preferences));
        }
    } else if (const std::string preferences =
                   SelfUninstallPolicy::preferencesFile(roots, bundleIdentifier);
               exists(preferences)) {
        // This folder is not known to be the app's alone, so just the file is listed, as a copy
        // item.
        items.push_back(SelfUninstallPolicy::DataItem::copyOf(preferences));
    }
    return SelfUninstallPolicy::moveAllOrNothing(items, liveActions(trash));
}

MainTask<SelfUninstallDataMove> LiveSelfUninstallFileMover::moveData() {
    // Another copy of the app would lose its data too, so a single one found is enough to leave
    // everything in place.
    if (!options_.otherCopies().empty()) {
        co_return SelfUninstallDataMove::keptForOtherCopy;
    }
    const auto roots = *options_.roots;
    const auto identifier = options_.bundleIdentifier;
    Trash* trash = options_.trash;
    // The job owns its copies of the roots and identifier and does not reach back into this
    // object. The Trash is a plain pointer and has to outlive the job.
    std::function<SelfUninstallDataMove(std::stop_token)> job = [roots, identifier,
                                                                 trash](std::stop_token) {
        return moveDataFiles(roots, identifier, *trash);
    };
    auto move = background_->value<SelfUninstallDataMove>(std::move(job));
    const auto result = co_await move;
    // The settings domain is marked for clearing only after a complete move, so a failed one
    // leaves it unmarked.
    if (result == SelfUninstallDataMove::moved) {
        SelfUninstallState::setDefaultsDomainToClear(identifier);
    }
    co_return result;
}

// Makes the same check as moveApp without moving anything; nullopt means there is no objection.
MainTask<std::optional<Refusal>> LiveSelfUninstallFileMover::appRefusal() {
    const auto bundle = options_.bundleURL;
    const auto identifier = options_.bundleIdentifier;
    const auto executable = options_.runningExecutable;
    // The job is named before it is awaited: a temporary inside the await
    // of a co_return is destroyed twice by this compiler.
    std::function<std::optional<Refusal>(std::stop_token)> job = [bundle, identifier,
                                                                  executable](std::stop_token) {
        return SelfUninstallPolicy::evaluateApp(SelfUninstallPolicy::readFacts(bundle, executable),
                                                identifier);
    };
    auto refusal = background_->value<std::optional<Refusal>>(std::move(job));
    const auto answer = co_await refusal;
    co_return answer;
}

MainTask<SelfUninstallAppMove> LiveSelfUninstallFileMover::moveApp() {
    const auto bundle = options_.bundleURL;
    const auto identifier = options_.bundleIdentifier;
    const auto executable = options_.runningExecutable;
    Trash* trash = options_.trash;
    std::function<SelfUninstallAppMove(std::stop_token)> job = [bundle, identifier, executable,
                                                                trash](std::stop_token) {
        // The facts are read afresh, since the bundle may have changed after an earlier
        // appRefusal. Checking and moving in one job keeps the gap between them short.
        if (auto refusal = SelfUninstallPolicy::evaluateApp(
                SelfUninstallPolicy::readFacts(bundle, executable), identifier)) {
            return SelfUninstallAppMove::refused(*refusal);
        }
        // The reason for a failed move is not passed on; the caller learns only that it failed.
        return trash->moveToTrash(bundle) ? SelfUninstallAppMove::moved()
                                          : SelfUninstallAppMove::failed();
    };
    auto move = background_->value<SelfUninstallAppMove>(std::move(job));
    const auto answer = co_await move;
    co_return answer;
}

std::shared_ptr<SelfUninstallFileMover> makeInertSelfUninstallFileMover() {
    return std::make_shared<InertSelfUninstallFileMover>();
}

}  // namespace vorlo
