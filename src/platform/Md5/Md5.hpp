#pragma once

#include <string>
#include <string_view>

// MD5 (the platform's cryptography library), for names other programs derive
// from it, such as the desktop's shared thumbnail files. Never for checking
// content.
namespace vorlo::Md5 {

// The digest of `data` in lower-case hexadecimal, two digits per byte.
std::string hex(std::string_view data);

}  // namespace vorlo::Md5
