#pragma once

#include <optional>
#include <string>

// A project root with its links resolved once, so that the paths below it
// are resolved without following every parent folder again: a path whose
// parts below the root are no links is the root's real path plus those parts.
// Every answer is what PathContainment::resolved would give.
namespace vorlo {

class ResolvedProjectRoot {
  public:
    explicit ResolvedProjectRoot(const std::string& root);
    // The same, with the root's real path when it is known already (nothing:
    // resolved here).
    ResolvedProjectRoot(const std::string& root, const std::optional<std::string>& knownRealPath);

    const std::string& root() const { return root_; }

    // The path (standardized) with every link resolved; the parts below the
    // root are checked one by one, anything else is resolved in full.
    std::string resolved(const std::string& path) const;

    // The same for a path below the root that a walk reached from the root
    // without passing any link (the walk checked each part already).
    std::string resolvedWalked(const std::string& path) const;

  private:
    // The part of `path` below the root ("" for the root), when inside it.
    std::optional<std::string> below(const std::string& path) const;

    std::string root_;
    // Nothing when the root itself cannot be resolved.
    std::optional<std::string> real_;
};

}  // namespace vorlo
