#pragma once

// A store on the manual main actor whose App Caches rows a test puts in place
// through a General scan of fake events.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Store/StoreFixture.hpp"

namespace vorlo::testing {

struct CacheRowSpec {
    std::string relative;  // below the home folder
    SafetyLevel level = SafetyLevel::safe;
    std::int64_t size = 0;
    int ageDays = 0;
    std::string appName;  // empty: the relative path
};

class ScreensStoreFixture : public StoreFixture {
  protected:
    // Runs one General scan that finds these rows with their sizes and dates.
    void fillCaches(const std::vector<CacheRowSpec>& specs) {
        if (!store) {
            makeStore();
        }
        auto scan = start(store->scanGeneral());
        for (const auto& spec : specs) {
            root.writeFile("home/" + spec.relative + "/data", "x");
            CacheItem row = cacheRow(spec.relative, spec.level);
            if (!spec.appName.empty()) {
                row.appName = spec.appName;
            }
            fake.general.back().push(CacheScanEvent::found(row));
            fake.general.back().push(
                CacheScanEvent::sizeResolved(row.standardizedPaths().front(), spec.size,
                                             wallClock - std::chrono::hours(24 * spec.ageDays)));
        }
        fake.general.back().finish();
        actor.runUntilIdle();
        advance(std::chrono::milliseconds(500));
        actor.runUntilIdle();
    }

    std::string idOf(const std::string& relative) const {
        for (const auto& item : store->cacheItems()) {
            if (item.path() == at(relative)) {
                return item.id();
            }
        }
        ADD_FAILURE() << "no row " << relative;
        return {};
    }
};

}  // namespace vorlo::testing
