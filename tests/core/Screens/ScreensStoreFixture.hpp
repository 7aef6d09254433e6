/*
 * Feeds a store through the same scan events a real run would deliver, so that screen tests start
 * from rows that arrived the usual way. Each fill method creates the files on disk, starts a scan,
 * pushes events into that scan's fake streams, closes them, and then alternates draining the actor
 * with moving the clock. The store is made on first use, so a test that needs a special one can
 * build it beforehand.
 */
#pragma once

// A store on the manual main actor whose App Caches and developer rows a test
// puts in place through scans of fake events.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Store/StoreFixture.hpp"

namespace vorlo::testing {

struct CacheRowSpec {
    std::string relative;  // below the home folder
    SafetyLevel level = SafetyLevel::safe;
    std::int64_t size = 0;
    // Counted back from the fixture's wall clock: 3 gives a date 72 hours earlier.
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
        // The scan has to start before any event is pushed, because back() must be the stream this
        // scan opened.
        auto scan = start(store->scanGeneral());
        for (const auto& spec : specs) {
            // The folder has to exist on disk, but its one-byte file doesn't set the size; that
            // comes from the event below.
            root.writeFile("home/" + spec.relative + "/data", "x");
            CacheItem row = cacheRow(spec.relative, spec.level);
            if (!spec.appName.empty()) {
                row.appName = spec.appName;
            }
            fake.general.back().push(CacheScanEvent::found(row));
            // Follows the found event and names the row by its standardized path, so the size
            // lands on the row just added.
            fake.general.back().push(
                CacheScanEvent::sizeResolved(row.standardizedPaths().front(), spec.size,
                                             wallClock - std::chrono::hours(24 * spec.ageDays)));
        }
        fake.general.back().finish();
        actor.runUntilIdle();
        // Draining alone leaves work that waits for time to pass; moving the clock makes it due
        // and the second drain runs it.
        advance(std::chrono::milliseconds(500));
        actor.runUntilIdle();
    }

    // A full scan whose streams bring these tools and projects (real folders,
    // so the deletion gate offers them).
    void fillDeveloper(const std::vector<DevTool>& tools, const std::vector<ProjectGroup>& groups) {
        if (!store) {
            makeStore();
        }
        for (const auto& tool : tools) {
            for (const auto& path : tool.paths()) {
                // Cuts the root and its slash off, as writeFile wants a relative path: with root
                // "/tmp/r", "/tmp/r/home/x" becomes "home/x". Paths outside the root would be cut
                // at the wrong place.
                root.writeFile(path.substr(root.path().size() + 1) + "/f", "x");
            }
        }
        for (const auto& group : groups) {
            root.writeFile(group.rootPath.substr(root.path().size() + 1) + "/package.json", "{}");
            for (const auto& a : group.artifacts) {
                root.writeFile(a.path.substr(root.path().size() + 1) + "/f", "x");
                // Stored before the scan starts, so the answer is ready whenever the artifact's
                // status is asked for.
                fake.gitAnswers[a.path] = a.gitStatus;
            }
        }
        auto task = start(store->scanAll());
        for (const auto& group : groups) {
            fake.projects.back().push(DeveloperScanEvents::ProjectGroupFound{group});
        }
        fake.projects.back().finish();
        fake.general.back().finish();
        // The developer stream is looked up only after this drain, so the scan must have opened it
        // by then.
        actor.runUntilIdle();
        for (const auto& tool : tools) {
            fake.developer.back().push(DeveloperScanEvents::DevToolFound{tool});
            std::map<std::string, std::int64_t> sizes;
            for (std::size_t i = 0; i < tool.standardizedPaths().size(); ++i) {
                // Every path gets the tool's full size, and the total multiplies to match: two
                // paths at 100 bytes make 200. The map holds each path once, so a duplicate adds
                // nothing.
                sizes[tool.standardizedPaths()[i]] = tool.sizeBytes;
            }
            fake.developer.back().push(DeveloperScanEvents::DevToolSizeResolved{
                tool.id(), sizes, tool.sizeBytes * static_cast<std::int64_t>(sizes.size()),
                tool.lastModified});
        }
        fake.developer.back().finish();
        actor.runUntilIdle();
        advance(std::chrono::milliseconds(600));
        actor.runUntilIdle();
    }

    // Needs a store that has been filled. A missing row fails the test without stopping it, and
    // the caller goes on with an empty id.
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
