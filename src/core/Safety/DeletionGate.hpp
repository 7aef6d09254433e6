#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Safety/DeletionSafetyDecision.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"

namespace vorlo {

// The allow-list gate that stands between every path and its removal, as one
// object: the ordered rules built from the feature areas' answers it was given,
// and its memo of offered paths. A gate made from an incomplete set of answers
// admits nothing. Any thread may ask it.
//
// The composition builds the live gate as one of the core services and hands
// it to whatever asks it; a test builds its own gate and hands it on.
class DeletionGate {
  public:
    // A gate with no feature answers: it admits nothing.
    DeletionGate();
    explicit DeletionGate(DeletionSafetyPolicy::FeatureRules rules);
    DeletionGate(const DeletionGate&) = delete;
    DeletionGate& operator=(const DeletionGate&) = delete;

    // The feature answers it was made from; nothing when they were incomplete.
    const std::optional<DeletionSafetyPolicy::FeatureRules>& featureRules() const {
        return features_;
    }

    // The decision and the rule that made it (see `DeletionSafetyPolicy::explain`).
    DeletionSafetyPolicy::Verdict explain(const std::string& path) const;
    // May this path ever be removed by the cleaning features?
    DeletionSafetyDecision evaluate(const std::string& path) const;
    // May this path be offered and cleaned now? The live refusals, then no
    // administrator rights needed and `evaluate`; that last part is memoised.
    bool isOfferedForCleanup(const std::string& path) const;

    // The steps of the decision on a standardized path, without the checks on
    // where links lead.
    DeletionSafetyPolicy::Verdict decide(const std::string& path, const std::string& home) const;
    // The place a standardized path leads to through linked folders above it
    // is protected.
    bool leadsIntoProtected(const std::string& path, const std::string& home) const;

    std::size_t memoCount() const;
    void forgetMemo() const;

  private:
    std::optional<DeletionSafetyPolicy::FeatureRules> features_;
    std::vector<DeletionSafetyPolicy::Rule> rules_;

    mutable std::mutex memoLock_;
    mutable std::unordered_map<std::string, bool> memo_;
};

}  // namespace vorlo
