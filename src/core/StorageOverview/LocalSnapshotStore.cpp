/*
 * Keeps the latest snapshot listing and runs one removal at a time, moving between background work
 * and the main actor. Both refresh and remove go through readLatest, which reads off the main
 * actor and posts the result back, where the fields change. A removal is a chain: a fresh read,
 * the deletion with its space measurement, then a second read from which the outcome is judged.
 * Callbacks reach the store through a weak pointer to self_, whose target the destructor sets to
 * null, so late results are dropped.
 */
#include "core/StorageOverview/LocalSnapshotStore.hpp"

#include <algorithm>
#include <set>

#include "core/Deletion/VolumeCapacityReader.hpp"
#include "core/StorageOverview/LocalSnapshotReader.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"

namespace vorlo {

namespace {

// Ten readings, a second apart, for the freed space to settle.
constexpr int settleAttempts = 10;

// A missing list and an empty one both give an empty vector, so a comparison of stamps does not
// tell them apart.
std::vector<std::string> stampsOf(const std::optional<LocalSnapshots>& list) {
    std::vector<std::string> stamps;
    if (list) {
        for (const auto& snapshot : list->all) {
            stamps.push_back(snapshot.stamp);
        }
    }
    return stamps;
}

}  // namespace

LocalSnapshotStore::Effects LocalSnapshotStore::liveEffects() {
    Effects effects;
    effects.toolExists = [] { return LocalSnapshotReader::toolExists(); };
    effects.read = [] { return LocalSnapshotReader::read(); };
    effects.deleteStamps = [](const std::vector<std::string>& stamps) {
        LocalSnapshotReader::deleteStamps(stamps);
    };
    effects.availableBytes = [] { return VolumeCapacityReader::homeAvailableBytes(); };
    return effects;
}

// actor_ is chosen from effects_, so effects_ must stay declared before it: members are
// initialised in declaration order.
LocalSnapshotStore::LocalSnapshotStore(Effects effects)
    : effects_(std::move(effects)),
      actor_(effects_.mainActor != nullptr ? *effects_.mainActor : MainActor::shared()),
      self_(std::make_shared<LocalSnapshotStore*>(this)) {
    if (!effects_.offMain) {
        ownQueue_ = std::make_unique<SerialQueue>();
        // The closure holds a plain pointer to the queue, so offMain must not be called once
        // ownQueue_ is reset.
        effects_.offMain = [queue = ownQueue_.get()](std::function<void()> work) {
            queue->async(std::move(work));
        };
    }
}

// Must run on the main actor: callbacks there test the pointer and then use the store without a
// lock.
LocalSnapshotStore::~LocalSnapshotStore() {
    *self_ = nullptr;
    // Work still queued runs; its results find no store.
    ownQueue_.reset();
}

Subscription LocalSnapshotStore::subscribe(std::function<void()> observer) {
    return observers_.subscribe(std::move(observer));
}

void LocalSnapshotStore::notify() {
    observers_.notify();
}

std::vector<std::string> LocalSnapshotStore::publishedStamps() const {
    return stampsOf(snapshots_);
}

std::optional<SnapshotRemovalOutcome> LocalSnapshotStore::currentRemovalOutcome() const {
    // The verdict is hidden, not cleared. If the list goes from stamps A, B to A, a verdict made
    // for A, B no longer matches, and it would match again if that same list came back.
    if (!lastRemoval_ || lastRemoval_->listed != publishedStamps()) {
        return std::nullopt;
    }
    return lastRemoval_->outcome;
}

void LocalSnapshotStore::readLatest(std::function<void(std::optional<LocalSnapshots>)> then) {
    // Numbers the reads so that an older one cannot overwrite a newer one. If read 2 starts before
    // the result of read 1 arrives, that result finds latestPass_ at 2 and is not published,
    // though its own callback still receives it.
    const std::int64_t pass = ++latestPass_;
    std::weak_ptr<LocalSnapshotStore*> weak = self_;
    // The background part gets copies and a pointer to the actor, so it does not touch the store,
    // which may be gone by then. The actor itself must outlive the work.
    effects_.offMain([weak, pass, read = effects_.read, actor = &actor_, then = std::move(then)] {
        std::optional<LocalSnapshots> result = read ? read() : std::nullopt;
        actor->post([weak, pass, result, then] {
            auto self = weak.lock();
            if (!self || *self == nullptr) {
                return;
            }
            LocalSnapshotStore& store = **self;
            // Set after a failed read too. The failure leaves the earlier list in snapshots_.
            store.hasTriedReading_ = true;
            if (store.latestPass_ == pass && result) {
                store.snapshots_ = result;
            }
            store.notify();
            if (then) {
                then(result);
            }
        });
    });
}

// Without a tool, done runs before this call returns; otherwise it runs later on the main actor,
// even if the read failed.
void LocalSnapshotStore::refresh(std::function<void()> done) {
    if (!isAvailable()) {
        if (done) {
            done();
        }
        return;
    }
    readLatest([done = std::move(done)](const std::optional<LocalSnapshots>&) {
        if (done) {
            done();
        }
    });
}

void LocalSnapshotStore::finishRemoval(std::optional<LastRemoval> verdict,
                                       std::function<void()> done) {
    // Without a verdict the previous one stays in place.
    if (verdict) {
        lastRemoval_ = std::move(verdict);
    }
    // Cleared before the observers and done are called, so they can start another removal from
    // there.
    isRemoving_ = false;
    notify();
    if (done) {
        done();
    }
}

void LocalSnapshotStore::remove(const std::vector<LocalSnapshot>& requested,
                                std::function<void()> done) {
    // On this early return done is not called.
    if (isRemoving_ || requested.empty()) {
        return;
    }
    // Set before the read starts, so a second call during the read is turned away.
    isRemoving_ = true;
    notify();
    std::weak_ptr<LocalSnapshotStore*> weak = self_;
    readLatest([weak, requested, done](const std::optional<LocalSnapshots>& fresh) {
        auto self = weak.lock();
        if (!self || *self == nullptr) {
            return;
        }
        LocalSnapshotStore& store = **self;
        // Without a fresh list nothing is deleted, as there is no telling which snapshots are
        // still listed or must be kept.
        if (!fresh) {
            store.finishRemoval(
                LastRemoval{SnapshotRemovalOutcome::unverified(), store.publishedStamps()}, done);
            return;
        }
        // Only what is still listed and what Time Machine may lose reaches the tool.
        const std::set<std::string> kept = fresh->keptStamps();
        std::vector<LocalSnapshot> targets;
        std::vector<std::string> stamps;
        for (const auto& snapshot : requested) {
            const bool listed =
                std::any_of(fresh->all.begin(), fresh->all.end(),
                            [&](const LocalSnapshot& s) { return s.stamp == snapshot.stamp; });
            if (!listed || kept.contains(snapshot.stamp)) {
                continue;
            }
            targets.push_back(snapshot);
            // Two requested entries with the same stamp both stay in targets for the verdict, but
            // the tool gets the stamp once.
            if (std::find(stamps.begin(), stamps.end(), snapshot.stamp) == stamps.end()) {
                stamps.push_back(snapshot.stamp);
            }
        }
        if (targets.empty()) {
            store.finishRemoval(std::nullopt, done);
            return;
        }
        store.effects_.offMain(
            [weak, targets, stamps, done, effects = store.effects_, actor = &store.actor_] {
                // Must be read before the deletion, as the gain is measured against it. If it is
                // missing, freed stays empty and the wait for the space to settle is skipped.
                const std::optional<std::int64_t> before =
                    effects.availableBytes ? effects.availableBytes() : std::nullopt;
                if (effects.deleteStamps) {
                    effects.deleteStamps(stamps);
                }
                std::optional<std::int64_t> freed;
                if (before && effects.availableBytes) {
                    freed = VolumeCapacityReader::settledGain(
                        before, settleAttempts, effects.settleInterval, effects.availableBytes);
                }
                // Returns to the main actor first, because readLatest changes latestPass_ and the
                // store may be used only there.
                actor->post([weak, targets, freed, done] {
                    auto self = weak.lock();
                    if (!self || *self == nullptr) {
                        return;
                    }
                    (*self)->readLatest(
                        [weak, targets, freed, done](const std::optional<LocalSnapshots>& after) {
                            auto self = weak.lock();
                            if (!self || *self == nullptr) {
                                return;
                            }
                            LocalSnapshotStore& store = **self;
                            // readLatest has already published its list when this runs, so the
                            // verdict is tied to the list after the deletion. If a newer read has
                            // started meanwhile, the verdict is tied to the list published at that
                            // moment.
                            store.finishRemoval(
                                LastRemoval{SnapshotRemovalOutcome::judge(targets, after, freed),
                                            store.publishedStamps()},
                                done);
                        });
                });
            });
    });
}

}  // namespace vorlo
