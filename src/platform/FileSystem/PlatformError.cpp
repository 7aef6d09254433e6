#include "platform/FileSystem/PlatformError.hpp"

#include <cstring>

namespace vorlo {

PlatformError PlatformError::posix(int code, std::string description) {
    if (description.empty()) {
        description = std::strerror(code);
    }
    return PlatformError{std::string(posixDomain), code, std::move(description)};
}

}  // namespace vorlo
