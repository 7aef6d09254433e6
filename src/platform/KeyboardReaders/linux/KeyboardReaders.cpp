/*
 * Finds the processes that hold a keyboard device open by matching two sets of paths.
 * keyboardDevices lists the "event*" entries and drops those whose key bitmap shows no letters;
 * readers then compares the link targets of each process's descriptors with the devices that
 * remain. A failure to list devices ends the search with a reason, while a single process that
 * cannot be read is passed over.
 */
#include "platform/KeyboardReaders/KeyboardReaders.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

namespace fs = std::filesystem;

namespace vorlo {

namespace {

// KEY_A in the kernel's key codes: a device that reports letters is a keyboard
// (a mouse reports buttons only, a power button a handful of keys).
constexpr unsigned letterKey = 30;

// Whether the device's key capability bitmap (hexadecimal words, most
// significant first, 64 bits each) holds the letter key; nothing when unread.
std::optional<bool> reportsLetters(const std::string& deviceName) {
    const auto text = AtomicFile::read(Locations::resolve("/sys/class/input") + "/" + deviceName +
                                       "/device/capabilities/key");
    if (!text) {
        return std::nullopt;
    }
    std::istringstream words(*text);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) {
        parts.push_back(word);
    }
    // An empty bitmap is a clear "no letters" and excludes the device; an unread one returned
    // nothing above and keeps it in the list.
    if (parts.empty()) {
        return false;
    }
    // The lowest 64 bits come last in the text, and bit 30 lies in them. A last word of "40000000"
    // has exactly that bit set and gives true; "10000" has only bit 16 and gives false.
    const std::string& lowest = parts.back();
    const unsigned long long bits = std::strtoull(lowest.c_str(), nullptr, 16);
    return ((bits >> letterKey) & 1ULL) != 0;
}

std::optional<std::string> linkTarget(const std::string& path) {
    std::error_code ec;
    const auto target = fs::read_symlink(path, ec);
    if (ec) {
        return std::nullopt;
    }
    return target.string();
}

std::optional<std::vector<std::string>> openFiles(int pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> files;
    while (auto* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        // A descriptor may be closed between the listing and this read; it is then left out and
        // the others still count.
        if (auto target = linkTarget(folder + "/" + entry->d_name)) {
            files.push_back(std::move(*target));
        }
    }
    ::closedir(dir);
    return files;
}

// Why the device folder could not be listed.
KeyboardReaders::Failure listingFailure(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return KeyboardReaders::Failure::noInputDevices;
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return KeyboardReaders::Failure::accessDenied;
    }
    return KeyboardReaders::Failure::cannotList;
}

}  // namespace

Expected<std::vector<std::string>, KeyboardReaders::Failure>
LinuxKeyboardReaders::keyboardDevices() {
    const std::string folder = Locations::resolve("/dev/input");
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return unexpected(listingFailure(ec));
    }
    std::vector<std::string> devices;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // The comparison with false is deliberate: an empty optional is not equal to false, so a
        // device whose capabilities cannot be read stays in. Writing "!reportsLetters(name)" would
        // drop it and keep the mice instead.
        if (name.rfind("event", 0) != 0 || reportsLetters(name) == false) {
            continue;
        }
        std::error_code resolveError;
        // Links under "/proc/<pid>/fd" show the resolved path of an open file, so the device path
        // must be resolved too, or the text comparison in readers would miss it.
        const auto resolved = fs::canonical(entry.path(), resolveError);
        devices.push_back(resolveError ? entry.path().string() : resolved.string());
    }
    return devices;
}

Expected<std::vector<KeyboardReader>, KeyboardReaders::Failure> LinuxKeyboardReaders::readers()
    const {
    const auto devices = keyboardDevices();
    if (!devices) {
        return unexpected(devices.error());
    }
    std::vector<KeyboardReader> found;
    // With no keyboards nothing can match, so the result is an empty list and no process is looked
    // at.
    if (devices->empty()) {
        return found;
    }
    std::error_code ec;
    if (!fs::is_directory("/proc", ec)) {
        return unexpected(Failure::cannotRead);
    }
    for (const auto& process : ProcessTable::live().processes()) {
        const auto files = openFiles(process.pid);
        if (!files) {
            continue;
        }
        for (const auto& file : *files) {
            for (const auto& device : *devices) {
                // Each matching descriptor adds its own entry, without merging: a process with
                // descriptors 5 and 9 on two keyboards is listed twice.
                if (file == device) {
                    found.push_back({process.pid, process.name});
                }
            }
        }
    }
    return found;
}

const KeyboardReaders& KeyboardReaders::live() {
    static const LinuxKeyboardReaders readers;
    return readers;
}

}  // namespace vorlo
