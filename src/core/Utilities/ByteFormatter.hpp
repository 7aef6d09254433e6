#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

// The one byte-count text of the app, in decimal units (1 KB = 1,000 bytes),
// bytes to terabytes, the unit always shown: "0 bytes", "1 byte", "999 bytes",
// "12 KB", "1.5 MB", "1.25 GB". Zero and negative counts read "0 bytes".
std::string formatBytes(std::int64_t bytes);

// One decimal, rounded to nearest: "999 bytes", "1 KB", "1.1 GB", "2 GB".
std::string formatStorageBytes(std::int64_t bytes);

// One decimal, rounded down: 1,099,999,999 bytes read "1 GB".
std::string formatBytesRoundedDown(std::int64_t bytes);

}  // namespace vorlo
