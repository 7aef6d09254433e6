#pragma once

// The General scan as the live scanner sends it, for the publishing benches:
// from a thread of its own, each folder found as the walk meets it and then
// each size as its measure ends, so the store reads them in the turns its
// inbox allows.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TimedMainActor.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/MainTask.hpp"
#include "support/CannedCacheScan.hpp"

namespace vorlo::bench {

// `count` cache folders below `home`: a third need a look first, sizes spread.
inline std::vector<testing::CannedCacheRow> cacheRows(const std::string& home, int count) {
    std::vector<testing::CannedCacheRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    const auto base = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < count; ++i) {
        const SafetyLevel level = i % 3 == 0 ? SafetyLevel::medium : SafetyLevel::safe;
        rows.push_back(
            {testing::cannedCacheItem(home, "Library/Caches/com.example.app" + std::to_string(i),
                                      "App " + std::to_string(i), level,
                                      "Temporary files the app makes again."),
             static_cast<std::int64_t>((i * 7919) % 100'000 + 1) * 1024,
             base + std::chrono::seconds(i * 37 % 5000)});
    }
    return rows;
}

// Makes `sources`' General scan send `rows` from a thread of its own; with a
// gate, each folder found is judged on that thread, as the live source does.
inline void sendFromAThread(ScanSources& sources, std::vector<testing::CannedCacheRow> rows,
                            std::shared_ptr<const DeletionGate> gate = nullptr) {
    auto shared = std::make_shared<const std::vector<testing::CannedCacheRow>>(std::move(rows));
    sources.general = [shared, gate](ScanAccess) {
        ScanEventStream<CacheScanEvent> stream;
        auto inbox = stream.inbox;
        auto producer = std::make_shared<std::jthread>([shared, inbox, gate](std::stop_token stop) {
            for (const auto& row : *shared) {
                if (stop.stop_requested()) {
                    return;
                }
                inbox.push(gate ? CacheScanEvent::judgedFound(row.item, *gate)
                                : CacheScanEvent::found(row.item));
            }
            for (const auto& row : *shared) {
                if (stop.stop_requested()) {
                    return;
                }
                inbox.push(CacheScanEvent::sizeResolved(row.item.standardizedPaths().front(),
                                                        row.sizeBytes, row.lastModified));
            }
            inbox.finish();
        });
        stream.stop = [producer] {
            producer->request_stop();
            producer->join();
        };
        return stream;
    };
}

// How the store's timers run while the producer answers in real time.
enum class StoreTimers {
    // 200 ms of the actor's own clock for each real millisecond.
    fast,
    // As long as the real time that passed, as in the app: a producer that
    // takes its time meets the flush timers the app has.
    realTime,
};

// Runs the store's General scan to its end.
inline void runGeneralScan(TimedMainActor& actor, VorloStore& store, TaskScope& scope,
                           StoreTimers timers = StoreTimers::fast) {
    const bool realTime = timers == StoreTimers::realTime;
    actor.followRealTime(realTime);
    actor.turn([&] { scope.spawn(store.scanGeneral()); });
    actor.runUntilIdle();
    if (realTime) {
        actor.advance(actor.behindRealTime());
    }
    while (store.isScanningGeneral()) {
        actor.advance(realTime ? actor.behindRealTime() : std::chrono::milliseconds(200));
        if (store.isScanningGeneral()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (realTime) {
        actor.advance(actor.behindRealTime());
    }
    actor.followRealTime(false);
    actor.runUntilIdle();
}

}  // namespace vorlo::bench
