#pragma once

#include <functional>
#include <string>

namespace vorlo {

// The Homebrew cask an app came from.
struct HomebrewCask {
    // The cask's folder name under the prefix's "Caskroom".
    std::string token;
    // The Homebrew prefix whose Caskroom holds it.
    std::string prefix;

    // The prefix's "bin/brew".
    std::string brewExecutable() const;

    friend bool operator==(const HomebrewCask&, const HomebrewCask&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::HomebrewCask> {
    std::size_t operator()(const vorlo::HomebrewCask& cask) const noexcept;
};
