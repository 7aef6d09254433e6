#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo {

// What an app bundle's "Contents/Info.plist" declares.
struct ApplicationBundleInfo {
    // "CFBundleIdentifier" when it is a string.
    std::optional<std::string> bundleIdentifier;
    // "CFBundleDisplayName" when it is a string.
    std::optional<std::string> displayName;
    // Every string of every "CFBundleURLSchemes" list inside the "CFBundleURLTypes"
    // list, in order; values of the wrong type count as none.
    std::vector<std::string> urlSchemes;
    // "CFBundleExecutable" when it is a string.
    std::optional<std::string> executableName;

    friend bool operator==(const ApplicationBundleInfo&, const ApplicationBundleInfo&) = default;
};

// One running process that belongs to an app bundle.
struct RunningApplication {
    int pid = 0;
    // The bundle's identifier; nothing when its Info.plist does not name one.
    std::optional<std::string> bundleIdentifier;
    // The ".app" folder whose "Contents/MacOS" holds the executable.
    std::string bundlePath;
    std::string executablePath;
    // The user the process runs as; -1 when unknown.
    int uid = -1;
    // Whether the process runs the bundle's main program, the app itself
    // (see `mainExecutableName`); false for its other programs (an agent, a
    // helper, a tool the app starts).
    bool isMainProgram = true;
    // When the process started (see `processStartTime`); 0 when unknown.
    std::uint64_t startTime = 0;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// The desktop's view of installed and running applications.
class Workspace {
  public:
    virtual ~Workspace() = default;

    // The app bundles that declare the scheme of `url` (the text before its first
    // ":", compared without regard to letter case). Nothing for a text without a
    // scheme.
    virtual std::vector<std::string> urlsForApplicationsToOpen(const std::string& url) const = 0;
    // The app bundles whose identifier is `bundleIdentifier` (compared without
    // regard to letter case, as the system's app registry does).
    virtual std::vector<std::string> urlsForApplications(
        const std::string& bundleIdentifier) const = 0;
    // The running processes whose executable lies directly in an app bundle's
    // "Contents/MacOS" folder, each marked whether it is the bundle's main
    // program (a list of apps keeps only those; whether anything of a bundle
    // runs takes them all); other processes are left out.
    virtual std::vector<RunningApplication> runningApplications() const = 0;

    // Opens the folder at `bundlePath` as a bundle: nothing when it is not a
    // folder; otherwise what its Info.plist declares (all fields empty when the
    // file is missing, unreadable or not a dictionary). XML and binary property
    // lists alike.
    static std::optional<ApplicationBundleInfo> bundleInfo(const std::string& bundlePath);
    // The file name of a bundle's main program in "Contents/MacOS": the
    // declared "CFBundleExecutable" when it is a plain name, else the
    // bundle's own name without its extension.
    static std::string mainExecutableName(const std::string& bundlePath,
                                          const std::optional<std::string>& declared);

    // The live workspace (or the one a test put in place).
    static const Workspace& shared();
    // Replaces `shared()`; nothing: back to the live one.
    static void setSharedForTesting(const Workspace* workspace);
};

// Linux: the apps are the ".app" bundles in "/Applications" (through Locations)
// and in "~/Applications", directly or one folder down (as in
// "/Applications/Utilities"); the running applications come from the process
// table.
class LinuxWorkspace final : public Workspace {
  public:
    explicit LinuxWorkspace(const ProcessTable& processes = ProcessTable::live());

    std::vector<std::string> urlsForApplicationsToOpen(const std::string& url) const override;
    std::vector<std::string> urlsForApplications(
        const std::string& bundleIdentifier) const override;
    std::vector<RunningApplication> runningApplications() const override;

    // The app folders searched, in order.
    static std::vector<std::string> applicationFolders();

  private:
    struct Installed {
        std::string path;
        ApplicationBundleInfo info;
    };
    std::vector<Installed> installedApplications() const;
    // Info.plist answers are kept while the file's size and date stay the same,
    // so a browser listing that asks about dozens of identifiers reads each
    // property list once.
    ApplicationBundleInfo cachedInfo(const std::string& bundlePath) const;

    struct CachedInfo {
        std::int64_t stamp = 0;
        std::int64_t size = -1;
        ApplicationBundleInfo info;
    };
    const ProcessTable& processes_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, CachedInfo> cache_;
};

}  // namespace vorlo
