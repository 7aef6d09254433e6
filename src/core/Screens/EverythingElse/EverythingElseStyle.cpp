/*
 * Supplies the wording and colour names for groups, buckets, collapsed rows and folder actions.
 * Most functions switch over an enum and pass a literal to tr, with the last case leaving the
 * switch to reach a shared final return. whyNotCleanable builds on detail for groups whose
 * description already gives the reason. Texts are looked up at each call; colour names are plain
 * identifiers and aren't translated.
 */
#include "core/Screens/EverythingElse/EverythingElseStyle.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::EverythingElseStyle {

namespace {

// The English text itself is the argument of the lookup, so rewording a literal anywhere below
// also changes what is looked up.
std::string tr(const char* text) {
    return Bundle::localizedString(text);
}

// Kept as untranslated text because two groups share it. The lookup happens in whyNotCleanable
// when the text is needed, not during static initialization.
constexpr const char* libraryWhy =
    "An app manages this library and expects every file in it. Removing parts of it from "
    "outside the app can corrupt the library, so Glimbrook only ever shows it.";

}  // namespace

// EverythingElseNestedMap compares this name with a tile's name to decide whether to add the
// group, so both must come from here to match exactly.
std::string name(EverythingElseGroup group) {
    switch (group) {
        case EverythingElseGroup::otherApps:
            return tr("Other Apps");
        case EverythingElseGroup::mediaLibraries:
            return tr("Media Libraries");
        case EverythingElseGroup::mailAndMessages:
            return tr("Mail & Messages");
        case EverythingElseGroup::protectedCaches:
            return tr("Protected Caches");
        case EverythingElseGroup::developer:
            return tr("Developer");
        case EverythingElseGroup::appData:
            return tr("App Data");
        case EverythingElseGroup::documents:
            return tr("Documents");
        case EverythingElseGroup::otherUsers:
            return tr("Other Users");
        case EverythingElseGroup::trash:
            return tr("Trash");
        case EverythingElseGroup::macOS:
            return tr("macOS");
        // Leaving the switch instead of returning gives the function a result on every path. With
        // no default case, compilers that check enum switches can still point out a newly added
        // group.
        case EverythingElseGroup::systemData:
            break;
    }
    return tr("System Data");
}

// Describes what a group contains, while whyNotCleanable explains why it is left alone. Some texts
// set a group apart from another list, such as documents from Large Files, so a change to what
// those lists cover has to be matched in both functions.
std::string detail(EverythingElseGroup group) {
    switch (group) {
        case EverythingElseGroup::otherApps:
            return tr("Apps and games that Steam, Epic, itch or JetBrains Toolbox installed.");
        case EverythingElseGroup::mediaLibraries:
            return tr("The libraries Photos, Music, TV, iMovie and GarageBand keep.");
        case EverythingElseGroup::mailAndMessages:
            return tr(
                "Mail's messages and attachments, and the photos and videos people send you "
                "in Messages.");
        case EverythingElseGroup::protectedCaches:
            return tr(
                "Cache folders that aren't on Glimbrook's list of caches known to rebuild "
                "themselves, so Glimbrook leaves them alone.");
        case EverythingElseGroup::developer:
            return tr(
                "Code projects, Xcode's other data, and the toolchains, packages and AI "
                "agent data that developer tools keep in hidden folders in your home "
                "folder.");
        case EverythingElseGroup::appData:
            return tr(
                "Application Support, Containers and the rest of your Library that no "
                "installed app claims.");
        case EverythingElseGroup::documents:
            return tr(
                "Your files in Documents, Desktop, Downloads, Movies, Music, Pictures and "
                "your other home folders, apart from what Large Files lists.");
        case EverythingElseGroup::otherUsers:
            return tr("Other accounts on this Mac, and the Shared folder.");
        case EverythingElseGroup::trash:
            return tr("Files you moved to the Trash. They take up space until you empty it.");
        case EverythingElseGroup::macOS:
            return tr(
                "The operating system, on its own read-only volume. It can't be changed or "
                "removed.");
        case EverythingElseGroup::systemData:
            // Also the text whyNotCleanable ends up with for system data, so it has to read well
            // as a reason too.
            break;
    }
    return tr(
        "Snapshots, virtual memory, logs and other space macOS manages itself, plus "
        "anything Glimbrook couldn't read.");
}

// Gives the reason a group isn't offered for cleaning. Where another screen handles part of the
// group, the text sends the reader there, so the names used here must match those screens' titles.
std::string whyNotCleanable(EverythingElseGroup group) {
    switch (group) {
        case EverythingElseGroup::otherApps:
            return tr(
                "This is an installed app or game. The store that installed it knows how "
                "to remove it, so Glimbrook leaves that to it.");
        case EverythingElseGroup::mediaLibraries:
        case EverythingElseGroup::mailAndMessages:
            // libraryWhy is still raw at this point and needs tr, unlike the result of detail
            // below, which is already translated.
            return tr(libraryWhy);
        case EverythingElseGroup::protectedCaches:
            return tr(
                "Glimbrook cleans a cache only when it is on the list of caches known to "
                "rebuild themselves. This folder isn't on that list, so it could hold "
                "things the app can't get back.");
        case EverythingElseGroup::developer:
            return tr(
                "Projects and tool folders mix caches with source code, installed "
                "packages, keys and settings. Developer Tools lists the parts that are "
                "safe to clean; the rest stays.");
        case EverythingElseGroup::appData:
            return tr(
                "App data holds settings, documents, databases and offline downloads. Only "
                "the cache folders inside it are known to be safe, and App Caches already "
                "lists those.");
        case EverythingElseGroup::documents:
            return tr(
                "These are your own files. Glimbrook never cleans them on its own; Large "
                "Files lists the biggest so you can decide one by one.");
        case EverythingElseGroup::otherUsers:
            return tr(
                "This belongs to another user on this Mac. Only that user, or an "
                "administrator in System Settings, can remove it.");
        // These three have no separate reason: their descriptions already say who frees the space
        // or why it can't be removed. For the Trash, the reader learns that emptying it is what
        // frees the space.
        case EverythingElseGroup::trash:
        case EverythingElseGroup::macOS:
        case EverythingElseGroup::systemData:
            break;
    }
    return detail(group);
}

// Overload for buckets, the coarser sorting that groups fall into. Its wording is independent of
// the group names, so "Managed by macOS" covers more than the group called "macOS".
std::string name(EverythingElseBucket bucket) {
    switch (bucket) {
        case EverythingElseBucket::managedInApps:
            return tr("Managed in Apps");
        case EverythingElseBucket::yourFiles:
            return tr("Your Files");
        case EverythingElseBucket::leftAlone:
            return tr("Left Alone");
        case EverythingElseBucket::managedByMacOS:
            break;
    }
    return tr("Managed by macOS");
}

// Tells the reader what to do about a bucket's space, in contrast to detail, which says what a
// group contains.
std::string explanation(EverythingElseBucket bucket) {
    switch (bucket) {
        case EverythingElseBucket::managedInApps:
            return tr("Free this space from inside the app that keeps it.");
        case EverythingElseBucket::yourFiles:
            return tr(
                "Yours to keep or remove. Glimbrook shows where they are and doesn't "
                "decide.");
        case EverythingElseBucket::leftAlone:
            return tr(
                "Glimbrook doesn't consider these safe to delete, so it never touches "
                "them.");
        case EverythingElseBucket::managedByMacOS:
            break;
    }
    return tr("macOS creates and frees this space itself. There is nothing to do here.");
}

std::string color(EverythingElseBucket bucket) {
    // The raw value doubles as the colour's name, so changing a bucket's raw value also changes
    // which colour is asked for.
    return std::string(rawValue(bucket));
}

// One bucket has a label colour of its own; the others share a single name. A new bucket would get
// the shared one without any change here.
std::string labelColor(EverythingElseBucket bucket) {
    return bucket == EverythingElseBucket::managedByMacOS ? "managedByMacOSLabel" : "bucketLabel";
}

// Names the row that stands for several small entries. Zero and one have their own wording, so the
// plural format isn't used for them: 0 gives "Loose files", 1 gives "1 smaller folder" and 5 gives
// "5 smaller folders".
std::string smallerTitle(std::int64_t count) {
    if (count == 0) {
        return tr("Loose files");
    }
    if (count == 1) {
        return tr("1 smaller folder");
    }
    // The count is turned into text first because the format call takes its arguments as strings,
    // even for a %lld placeholder.
    return Bundle::localizedFormat("%lld smaller folders", {std::to_string(count)});
}

std::string actionTitle(const EverythingElseFolderHint::Action& action) {
    using Kind = EverythingElseFolderHint::Action::Kind;
    switch (action.kind) {
        case Kind::openApp:
        case Kind::openURL:
            // Actions that open an app or a URL carry their own title, which is returned as it
            // stands. Any translation must therefore happen where the action is built.
            return action.title;
        case Kind::showInLargeFiles:
            return tr("Show in Large Files");
        case Kind::showInDevTools:
            return tr("Show in Developer Tools");
        case Kind::showInCommandLineTools:
            break;
    }
    return tr("Show in Uninstaller");
}

}  // namespace vorlo::EverythingElseStyle
