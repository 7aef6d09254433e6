#pragma once

#include <string>

#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// Points "/usr/bin/du" at a fake that reports one KiB per regular file below
// each folder it is given, and nothing at all for a path containing
// "unmeasurable", so sizes in tests are exact whatever the file system
// allocates. Every run appends its folder count to "<tools>/du.log".
inline std::string installFakeDiskUsage(const TempDir& tools) {
    const std::string log = tools / "du.log";
    const std::string script = tools.writeScript("du", R"(
while [ "$#" -gt 0 ]; do case "$1" in --) shift; break;; -*) shift;; *) break;; esac; done
echo "$#" >> ')" + log + R"('
for p in "$@"; do
  case "$p" in *unmeasurable*) continue;; esac
  n=$(find "$p" -type f 2>/dev/null | wc -l)
  printf '%s\t%s\n' "$n" "$p"
done
)");
    Locations::setOverride("/usr/bin/du", script);
    return log;
}

}  // namespace vorlo::testing
