#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Expected/Expected.hpp"

namespace vorlo {

// A process that holds a keyboard input device open, so it can read what is
// typed.
struct KeyboardReader {
    int pid = 0;
    // The process's short name, without its arguments; empty when unknown.
    std::string name;
    friend bool operator==(const KeyboardReader&, const KeyboardReader&) = default;
};

// The programs that can read the keyboard: the system's list of keystroke
// listeners (on Linux, the processes holding keyboard input devices open).
class KeyboardReaders {
  public:
    enum class Failure {
        // There are no input devices to list (no device folder).
        noInputDevices,
        // The input devices could not be listed: access was denied.
        accessDenied,
        // The input devices could not be listed for another reason.
        cannotList,
        // The processes could not be read.
        cannotRead,
    };

    virtual ~KeyboardReaders() = default;
    // One entry per open keyboard device of a readable process (a process
    // holding two devices appears twice).
    virtual Expected<std::vector<KeyboardReader>, Failure> readers() const = 0;

    static const KeyboardReaders& live();
};

// Linux: the keyboards are the "event*" devices in "/dev/input" whose
// capabilities (under "/sys/class/input", both through the locations table)
// include letter keys, or whose capabilities cannot be read; the readers are
// the processes whose "/proc/<pid>/fd" holds one of them. Processes of other
// users are seen only where their descriptors are readable.
class LinuxKeyboardReaders final : public KeyboardReaders {
  public:
    Expected<std::vector<KeyboardReader>, Failure> readers() const override;

    // The keyboard devices, as resolved paths, or why the folder could not be
    // listed.
    static Expected<std::vector<std::string>, Failure> keyboardDevices();
};

}  // namespace vorlo
