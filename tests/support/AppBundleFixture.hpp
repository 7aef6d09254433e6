/*
 * Builds the property list as one string, key by key, then writes it through the test's TempDir
 * and hands back the bundle's folder. The Info.plist is the only file it makes, so a test that
 * needs more in the bundle adds it itself.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace vorlo::testing {

// Writes "<relative>/Contents/Info.plist" as an XML property list (so a fixture
// folder becomes an app bundle) and returns the bundle's path. Nothing in
// `bundleID`, `displayName` or `executable` leaves the key out.
inline std::string writeAppBundle(const TempDir& dir, const std::string& relative,
                                  const std::optional<std::string>& bundleID,
                                  const std::vector<std::string>& urlSchemes = {},
                                  const std::optional<std::string>& displayName = std::nullopt,
                                  const std::optional<std::string>& executable = std::nullopt) {
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // The optional decides, not its text: an empty string still writes the key, with an empty
    // value. The same holds for the two keys below.
    if (bundleID) {
        plist += "  <key>CFBundleIdentifier</key><string>" + *bundleID + "</string>\n";
    }
    if (displayName) {
        plist += "  <key>CFBundleDisplayName</key><string>" + *displayName + "</string>\n";
    }
    if (executable) {
        plist += "  <key>CFBundleExecutable</key><string>" + *executable + "</string>\n";
    }
    // All schemes share one URL type entry: for {"a", "b"} the outer array holds one dict whose
    // inner array has two strings. With no schemes the whole key is left out, not written with
    // empty arrays.
    if (!urlSchemes.empty()) {
        plist +=
            "  <key>CFBundleURLTypes</key>\n  <array>\n    <dict>\n"
            "      <key>CFBundleURLSchemes</key>\n      <array>\n";
        for (const auto& scheme : urlSchemes) {
            plist += "        <string>" + scheme + "</string>\n";
        }
        plist += "      </array>\n    </dict>\n  </array>\n";
    }
    plist += "</dict>\n</plist>\n";
    dir.writeFile(relative + "/Contents/Info.plist", plist);
    return dir / relative;
}

}  // namespace vorlo::testing
