/*
 * Builds the path of a cask's brew executable and a hash over the two fields that equality
 * compares.
 */
#include "core/Apps/HomebrewCask.hpp"

namespace vorlo {

std::string HomebrewCask::brewExecutable() const {
    // Both "/usr/local" and "/usr/local/" give "/usr/local/bin/brew".
    return (!prefix.empty() && prefix.back() == '/' ? prefix : prefix + "/") + "bin/brew";
}

}  // namespace vorlo

std::size_t std::hash<vorlo::HomebrewCask>::operator()(
    const vorlo::HomebrewCask& cask) const noexcept {
    const std::size_t token = std::hash<std::string>{}(cask.token);
    return token ^ (std::hash<std::string>{}(cask.prefix) + 0x9e3779b97f4a7c15ULL + (token << 6) +
                    (token >> 2));
}
