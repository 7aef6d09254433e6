#pragma once

#include <string>
#include <string_view>

namespace vorlo {

// An error of a file operation as the rest of the system classifies it: a
// domain, a numeric code and a readable description. File operations on this
// platform report POSIX error numbers in the POSIX domain; the Cocoa domain is
// kept so that errors handed over from elsewhere (the privileged helper,
// tests) classify the same way.
struct PlatformError {
    static constexpr std::string_view posixDomain = "NSPOSIXErrorDomain";
    static constexpr std::string_view cocoaDomain = "NSCocoaErrorDomain";

    std::string domain;
    int code = 0;
    std::string localizedDescription;

    // A POSIX error; without a description, the C library's text for the code.
    static PlatformError posix(int code, std::string description = {});

    friend bool operator==(const PlatformError&, const PlatformError&) = default;
};

}  // namespace vorlo
