#include "core/Safety/DeletionGate.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/FileSystem/RealPath.hpp"
#include "platform/FileSystem/RealPathMemo.hpp"

namespace vorlo {

using DeletionSafetyPolicy::FeatureRules;
using DeletionSafetyPolicy::Verdict;

namespace {

constexpr std::size_t kMemoLimit = 20000;

// The folder that holds a standardized path ("/" for "/x").
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `name` inside `folder`.
std::string joined(const std::string& folder, const std::string& name) {
    std::string result = folder;
    if (result.empty() || result.back() != '/') {
        result.push_back('/');
    }
    result.append(name);
    return result;
}

// The standardized path with every link resolved, or nothing when a link
// cannot be followed (a loop, a name too long, no permission, a dangling link
// on the way). A part that does not exist at all ends the resolution: what
// follows it cannot be reached through a link, so it is kept as written.
std::optional<std::string> resolvedStrictly(const std::string& path) {
    if (auto real = realPath(path)) {
        return real;
    }
    if (errno != ENOENT) {
        return std::nullopt;
    }
    std::string existing = path;
    std::string rest;
    while (existing != "/") {
        const std::string parent = parentOf(existing);
        const std::string name = existing.substr(parent == "/" ? 1 : parent.size() + 1);
        rest = rest.empty() ? name : joined(name, rest);
        existing = parent;
        const auto real = realPath(existing);
        if (!real) {
            if (errno != ENOENT) {
                return std::nullopt;
            }
            continue;
        }
        // The first missing part must be missing itself, not a dangling link.
        const std::string first = rest.substr(0, rest.find('/'));
        const std::string missing = joined(existing, first);
        struct stat info {};
        if (::lstat(missing.c_str(), &info) == 0 || errno != ENOENT) {
            return std::nullopt;
        }
        return PathContainment::standardized(joined(*real, rest));
    }
    return std::nullopt;
}

// Where the item really is: the folders above it resolved, the item itself
// kept as it is (a link that is the item is judged by its own path).
std::string resolvingParentLinks(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return path;
    }
    std::string parent = PathContainment::resolved(path.substr(0, slash));
    return PathContainment::standardized(parent + "/" + path.substr(slash + 1));
}

// A resolved path inside the home folder's real location is spoken of through
// the home path, so a home folder that is itself reached through a link keeps
// its paths' meaning.
std::string inHomeTerms(const std::string& resolvedPath, const std::string& home) {
    static thread_local std::string cachedHome;
    static thread_local std::string cachedRealHome;
    if (cachedHome != home) {
        cachedHome = home;
        cachedRealHome = PathContainment::resolved(home);
    }
    if (cachedRealHome != home) {
        if (resolvedPath == cachedRealHome) {
            return home;
        }
        if (PathContainment::isInside(resolvedPath, cachedRealHome)) {
            return home + resolvedPath.substr(cachedRealHome.size());
        }
    }
    return resolvedPath;
}

}  // namespace

DeletionGate::DeletionGate() = default;

DeletionGate::DeletionGate(FeatureRules rules) {
    if (rules.complete()) {
        rules_ = DeletionSafetyPolicy::ruleList(rules, *this);
        features_ = std::move(rules);
    }
}

Verdict DeletionGate::decide(const std::string& path, const std::string& home) const {
    if (!features_) {
        return {DeletionSafetyDecision::protected_, "not composed"};
    }
    for (const auto& rule : rules_) {
        if (auto answer = rule.answer(path, home)) {
            return {*answer, rule.name};
        }
    }
    return {DeletionSafetyDecision::notAllowListed, "not allow-listed"};
}

bool DeletionGate::leadsIntoProtected(const std::string& path, const std::string& home) const {
    const std::string resolved = inHomeTerms(resolvingParentLinks(path), home);
    if (resolved == path) {
        return false;
    }
    return decide(resolved, home).decision == DeletionSafetyDecision::protected_;
}

Verdict DeletionGate::explain(const std::string& rawPath) const {
    // The empty path and relative paths name whatever the current folder is.
    if (rawPath.empty() || rawPath.front() != '/') {
        return {DeletionSafetyDecision::protected_, "not an absolute path"};
    }
    // Every check below reads the path only up to a NUL; the item removed
    // would not be the one named.
    if (PathText::holdsNul(rawPath)) {
        return {DeletionSafetyDecision::protected_, "not a path"};
    }
    const std::string& home = DeletionSafetyPolicy::cachedHomePath();
    const std::string path = PathContainment::standardized(rawPath);
    // The rules and the check of where a removal lands resolve the same
    // folders; they all judge the one answer this decision got.
    const RealPathMemo resolutions;
    Verdict verdict = decide(path, home);
    if (verdict.decision != DeletionSafetyDecision::allowed) {
        return verdict;
    }
    const auto refusedThere = [&](const std::string& place) {
        return place != path && decide(place, home).decision != DeletionSafetyDecision::allowed;
    };
    // What a removal moves is the item at its real location: the folders above
    // it resolved, its own name kept. A folder above it that cannot be
    // resolved refuses.
    const std::optional<std::string> realParent = resolvedStrictly(parentOf(path));
    if (!realParent) {
        return {DeletionSafetyDecision::protected_, "unresolvable link"};
    }
    const std::string realLocation = inHomeTerms(
        PathContainment::standardized(joined(*realParent, PathText::lastComponent(path))), home);
    if (refusedThere(realLocation)) {
        return {DeletionSafetyDecision::protected_, "link target"};
    }
    // An item that is itself a link may lead a removal into user data
    // elsewhere: the place it leads to must be admitted too, and a link that
    // cannot be followed (other than one leading nowhere) refuses.
    if (itemIsLink(path)) {
        std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr),
                                                           &std::free);
        if (!target && errno != ENOENT) {
            return {DeletionSafetyDecision::protected_, "unresolvable link"};
        }
        if (target && refusedThere(inHomeTerms(std::string(target.get()), home))) {
            return {DeletionSafetyDecision::protected_, "link target"};
        }
    }
    return verdict;
}

DeletionSafetyDecision DeletionGate::evaluate(const std::string& path) const {
    return explain(path).decision;
}

bool DeletionGate::isOfferedForCleanup(const std::string& rawPath) const {
    namespace Policy = DeletionSafetyPolicy;
    if (rawPath.empty() || rawPath.front() != '/' || PathText::holdsNul(rawPath)) {
        return false;
    }
    // Without the feature answers nothing can be shown harmless: refused.
    if (!features_) {
        return false;
    }
    const std::string key = PathContainment::standardized(rawPath);
    const std::string& home = Policy::cachedHomePath();
    if (features_->projectArtifactRefuses(key, home) ||
        Policy::staleBrowserFrameworkRefusesDeletion(key) ||
        Policy::spotifyOfflineMusicRefusesDeletion(key) ||
        Policy::oldCLIVersionRefusesDeletion(key) || features_->oldToolVersionRefuses(key, home) ||
        features_->browserBuildRefuses(key, home)) {
        return false;
    }
    if (Policy::mailRunningRefusesDeletion(key) ||
        Policy::gradleLeftoverRefusesDeletion(key, home, std::chrono::system_clock::now(),
                                              Policy::isGradleDaemonRunning)) {
        return false;
    }
    {
        std::lock_guard lock(memoLock_);
        if (auto it = memo_.find(key); it != memo_.end()) {
            return it->second;
        }
    }
    const bool value =
        !Policy::requiresAdminPrivileges(key) && evaluate(key) == DeletionSafetyDecision::allowed;
    {
        std::lock_guard lock(memoLock_);
        if (memo_.size() >= kMemoLimit) {
            memo_.clear();
        }
        memo_[key] = value;
    }
    return value;
}

std::size_t DeletionGate::memoCount() const {
    std::lock_guard lock(memoLock_);
    return memo_.size();
}

void DeletionGate::forgetMemo() const {
    std::lock_guard lock(memoLock_);
    memo_.clear();
}

}  // namespace vorlo
