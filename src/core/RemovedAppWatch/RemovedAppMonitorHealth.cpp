/*
 * Turns the watch setting into a registered agent and into one health value that observers are
 * told about. Registry calls run in order on a serial queue and bring their results back to the
 * main actor, where the monitor's state changes. A registration leads to a status refresh, which
 * starts a probe: repeated pings until a pong from this copy's own agent arrives or the pings run
 * out. Turning the watch off abandons the probe, unregisters the agent and drops the waiting
 * reviews. Callers that must follow the agent work wait on its in-flight count.
 */
#include <algorithm>

#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"
#include "core/Utilities/VavezClock.hpp"

// The setting, the agent's registration and its health.
namespace vorlo {

namespace {

using Status = VavezAppService::Status;
constexpr auto answerPoll = std::chrono::milliseconds(200);

}  // namespace

// Links are resolved here and on each path taken from a pong, so a link and its target compare
// equal.
std::string RemovedAppMonitor::expectedAgentPath() const {
    return RemovedAppWatchPolicy::resolvedPath(
        RemovedAppHandoff::agentExecutable(effects_.appBundle));
}

// The order of the checks decides. A pong outranks the registry, so an answer with status
// requiresApproval still gives running. Without one, the registry's reasons come before silence:
// status enabled gives checking while agentAnswered is empty and notRunning once it is false.
WatcherHealth RemovedAppMonitor::watcherHealth(bool isEnabled, std::optional<Status> status,
                                               bool registrationFailed,
                                               std::optional<bool> agentAnswered) {
    if (!isEnabled) {
        return WatcherHealth::off;
    }
    if (agentAnswered == true) {
        return WatcherHealth::running;
    }
    if (status == Status::requiresApproval) {
        return WatcherHealth::needsApproval;
    }
    if (registrationFailed || status == Status::notRegistered || status == Status::notFound) {
        return WatcherHealth::failedToStart;
    }
    return agentAnswered ? WatcherHealth::notRunning : WatcherHealth::checking;
}

bool RemovedAppMonitor::shouldUnregisterAgent(bool isEnabled, Status status) {
    return !isEnabled && (status == Status::enabled || status == Status::requiresApproval);
}

// A registration that still waits for the user's approval counts, since it too has to be removed.
bool RemovedAppMonitor::isAgentRegistered() const {
    if (!effects_.managesLiveAgent) {
        return false;
    }
    const Status status = effects_.agentStatus();
    return status == Status::enabled || status == Status::requiresApproval;
}

Subscription RemovedAppMonitor::observe(std::function<void()> handler) {
    const std::uint64_t id = nextObserver_++;
    observers_.emplace_back(id, std::move(handler));
    std::weak_ptr<RemovedAppMonitor> weak = weak_from_this();
    // The subscription holds the monitor weakly and may outlive it; ending it then does nothing.
    return Subscription([weak, id] {
        if (auto self = weak.lock()) {
            std::erase_if(self->observers_, [id](const auto& entry) { return entry.first == id; });
        }
    });
}

void RemovedAppMonitor::changed() {
    // Iterates over a copy, because a handler may add or end a subscription while it runs. A
    // handler removed during the round can still be called once more in it.
    const auto observers = observers_;
    for (const auto& [id, handler] : observers) {
        handler();
    }
}

// Without a live agent or with the setting off, the registry is not asked and the health is off.
void RemovedAppMonitor::updateHealth() {
    const bool live = isEnabled_ && effects_.managesLiveAgent;
    const std::optional<Status> status =
        live ? std::optional<Status>(effects_.agentStatus()) : std::nullopt;
    watcherHealth_ = watcherHealth(live, status, lastRegistrationFailed_, agentAnswered_);
    changed();
}

void RemovedAppMonitor::runAgentWork(std::function<void()> work, std::function<void()> then) {
    // Counted up here on the main actor and down only after `then` has run. Work that `then`
    // starts is therefore counted before its parent ends: a count of 1 that starts two more goes
    // to 3, then 2, and never touches zero in between.
    ++agentWorkInFlight_;
    agentQueue_.async([weak = weak_from_this(), work = std::move(work), then = std::move(then)] {
        work();
        MainActor::postIfInstalled([weak, then] {
            if (auto self = weak.lock()) {
                if (then) {
                    then();
                }
                self->agentWorkEnded();
            }
        });
    });
}

void RemovedAppMonitor::agentWorkEnded() {
    if (--agentWorkInFlight_ > 0) {
        return;
    }
    // The list is taken out first, so a waiter that queues new work and waits again lands in a
    // fresh list.
    const auto waiters = std::move(agentWorkWaiters_);
    agentWorkWaiters_.clear();
    for (const auto& waiter : waiters) {
        waiter();
    }
}

// The two shared values carry the result from the queue to the main actor. An error does not count
// as a failure when the registry still reports the agent as enabled or awaiting approval.
void RemovedAppMonitor::reconcileAgentRegistration() {
    auto error = std::make_shared<std::optional<PlatformError>>();
    auto statusAfterError = std::make_shared<std::optional<Status>>();
    runAgentWork(
        [effects = effects_, error, statusAfterError] {
            *error = effects.registerAgent();
            if (*error) {
                *statusAfterError = effects.agentStatus();
            }
        },
        [this, error, statusAfterError] {
            registrationError_.reset();
            if (!*error) {
                lastRegistrationFailed_ = false;
            } else if (*statusAfterError != Status::enabled &&
                       *statusAfterError != Status::requiresApproval) {
                lastRegistrationFailed_ = true;
                registrationError_ = *error;
                // Nothing was started that could answer: the restart is over,
                // and the card says why now rather than after the pings.
                isRestartingWatcher_ = false;
            }
            announceAgentOwner();
            refreshAgentStatus();
        });
}

void RemovedAppMonitor::announceAgentOwner() {
    effects_.notifications().post(RemovedAppHandoff::agentOwnerNotification, expectedAgentPath());
}

// Awaiting approval forgets an earlier answer, which would otherwise keep the health at running.
// Enabled clears an earlier registration failure. The health is published from the registry at
// once, and the probe corrects it later.
void RemovedAppMonitor::refreshAgentStatus() {
    if (isEnabled_ && effects_.managesLiveAgent) {
        const Status status = effects_.agentStatus();
        if (status == Status::requiresApproval) {
            agentAnswered_.reset();
        } else if (status == Status::enabled) {
            lastRegistrationFailed_ = false;
            registrationError_.reset();
        }
        updateHealth();
        probeAgent();
    } else {
        updateHealth();
    }
}

void RemovedAppMonitor::probeAgent() {
    // One probe at a time: a refresh during a running probe joins it instead of restarting the
    // ping count.
    if (!isEnabled_ || !effects_.managesLiveAgent || probing_) {
        return;
    }
    answeredDuringProbe_ = false;
    probing_ = true;
    pingsSent_ = 0;
    probeCycle(++probeGeneration_);
}

// With 15 pings 3 s apart, the first goes out at once and the last after 42 s; the cycle at 45 s
// sends nothing and ends the probe. A cycle whose number is no longer current stops without
// touching the state.
void RemovedAppMonitor::probeCycle(std::uint64_t probe) {
    if (probe != probeGeneration_) {
        return;
    }
    if (answeredDuringProbe_ || !isEnabled_ || pingsSent_ >= maxPings) {
        finishProbe(probe);
        return;
    }
    effects_.notifications().post(RemovedAppHandoff::agentPingNotification, std::nullopt);
    ++pingsSent_;
    std::weak_ptr<RemovedAppMonitor> weak = weak_from_this();
    probeTimer_ = MainActor::shared().postAfter(effects_.probeInterval.chrono(), [weak, probe] {
        if (auto self = weak.lock()) {
            self->probeCycle(probe);
        }
    });
}

void RemovedAppMonitor::finishProbe(std::uint64_t probe) {
    if (probe != probeGeneration_) {
        return;
    }
    probing_ = false;
    isRestartingWatcher_ = false;
    // Silence through a whole probe replaces even an earlier true, which is how an agent that has
    // stopped goes from running to notRunning.
    if (isEnabled_ && !answeredDuringProbe_) {
        agentAnswered_ = false;
    }
    updateHealth();
}

// Raising the generation disarms a cycle that is already on its way, and clearing `probing_` lets
// the next probe start at once.
void RemovedAppMonitor::cancelProbe() {
    ++probeGeneration_;
    probeTimer_.cancel();
    probing_ = false;
}

void RemovedAppMonitor::agentAnswered(const DistributedNotification& pong) {
    if (!isEnabled_ || !pong.object) {
        return;
    }
    // The pong names the agent that sent it, and the bus tells which
    // executable sent it: both must be this copy's own agent.
    const std::string expected = expectedAgentPath();
    if (RemovedAppWatchPolicy::resolvedPath(*pong.object) != expected || !pong.senderExecutable ||
        RemovedAppWatchPolicy::resolvedPath(*pong.senderExecutable) != expected) {
        return;
    }
    // The health changes right away, but the probe itself ends at its next cycle, which sees this
    // flag and sends no further ping.
    answeredDuringProbe_ = true;
    agentAnswered_ = true;
    isRestartingWatcher_ = false;
    updateHealth();
}

// Independent of the monitor's own probe and its health. `done` runs exactly once per finished
// wait, and before this method returns when there is no live agent.
void RemovedAppMonitor::ownAgentAnswers(VavezDuration timeout, std::function<void(bool)> done) {
    if (!effects_.managesLiveAgent) {
        done(false);
        return;
    }
    struct Answer {
        std::atomic<bool> received{false};
        std::unique_ptr<DistributedNotificationObservation> observation;
        VavezClock::Instant deadline;
        std::function<void(bool)> done;
    };
    auto answer = std::make_shared<Answer>();
    answer->done = std::move(done);
    answer->deadline = VavezClock::now() + timeout;
    const std::string expected = expectedAgentPath();
    // Observes before pinging, so a quick pong is not missed. The handler holds the answer weakly
    // because the answer owns the observation; a strong hold would keep both alive forever.
    answer->observation = effects_.notifications().observe(
        RemovedAppHandoff::agentPongNotification, [weakAnswer = std::weak_ptr<Answer>(answer),
                                                   expected](const DistributedNotification& pong) {
            auto held = weakAnswer.lock();
            if (held && pong.object && pong.senderExecutable &&
                RemovedAppWatchPolicy::resolvedPath(*pong.object) == expected &&
                RemovedAppWatchPolicy::resolvedPath(*pong.senderExecutable) == expected) {
                held->received = true;
            }
        });
    effects_.notifications().post(RemovedAppHandoff::agentPingNotification, std::nullopt);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, poll] {
        // Checked every 200 ms, so a pong may be noticed that much later. A pong seen in the check
        // at the deadline still counts.
        if (answer->received || !(VavezClock::now() < answer->deadline)) {
            answer->observation.reset();
            const bool received = answer->received;
            // Moved to a local first: clearing `*poll` destroys this closure and its captures. The
            // clearing is needed because the closure holds the pointer to itself.
            auto finish = std::move(answer->done);
            *poll = nullptr;
            finish(received);
            return;
        }
        MainActor::shared().postAfter(answerPoll, [poll] {
            if (*poll) {
                (*poll)();
            }
        });
    };
    (*poll)();
}

void RemovedAppMonitor::setEnabled(bool enabled) {
    if (enabled == isEnabled_) {
        return;
    }
    isEnabled_ = enabled;
    defaults_.setBool(settingKey, enabled);
    if (!effects_.managesLiveAgent) {
        updateHealth();
        return;
    }
    if (enabled) {
        agentAnswered_.reset();
        watcherHealth_ = WatcherHealth::checking;
        changed();
        // The empty work waits behind agent work queued earlier, such as an unregistration from
        // switching off a moment ago, whose result would otherwise overwrite the new state. The
        // setting is read again afterwards, as it may have changed meanwhile.
        runAgentWork([] {},
                     [this] {
                         if (!isEnabled_) {
                             return;
                         }
                         reconcileAgentRegistration();
                         // Once the registration has run and its health is known.
                         runAgentWork([] {},
                                      [this] {
                                          if (watcherHealth_ == WatcherHealth::needsApproval) {
                                              effects_.openLoginItemsSettings();
                                          }
                                      });
                     });
        return;
    }
    // Comes before the state is cleared, so that a late cycle cannot record silence for a watch
    // that is off.
    cancelProbe();
    agentAnswered_.reset();
    isRestartingWatcher_ = false;
    updateHealth();
    unregisterAgent();
    queue_.clear();
    RemovedAppHandoff::clearPending();
    stopWaitingForWindow();
    // Only a review still being prepared is dropped; one already on screen or cleaning runs to its
    // end.
    if (phase_ == Phase::preparing) {
        phase_ = Phase::idle;
        current_.reset();
    }
    updatePresenceWatch();
}

void RemovedAppMonitor::unregisterAgent() {
    auto failed = std::make_shared<bool>(false);
    runAgentWork(
        [this, failed] {
            // Read on the queue: the setting may have been turned on again.
            *failed = effects_.unregisterAgent().has_value();
        },
        [this, failed] {
            lastRegistrationFailed_ = *failed;
            updateHealth();
        });
}

void RemovedAppMonitor::stopWatchingWhileOff() {
    if (isEnabled_ || !effects_.managesLiveAgent) {
        return;
    }
    RemovedAppHandoff::clearPending();
    // The status is read on the queue, after earlier agent work has taken effect.
    runAgentWork([effects = effects_] {
        if (shouldUnregisterAgent(false, effects.agentStatus())) {
            effects.unregisterAgent();
        }
    });
    MainActor::postIfInstalled([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->closeWindowIfOpenedForReview();
        }
    });
}

void RemovedAppMonitor::restartWatcher() {
    if (!isEnabled_ || !effects_.managesLiveAgent || isRestartingWatcher_) {
        return;
    }
    isRestartingWatcher_ = true;
    changed();
    // A probe still running would block the new one and, at its end, clear the restart flag too
    // early.
    cancelProbe();
    runAgentWork([effects = effects_] { effects.unregisterAgent(); },
                 [this] {
                     if (!isEnabled_) {
                         isRestartingWatcher_ = false;
                         changed();
                         return;
                     }
                     agentAnswered_.reset();
                     reconcileAgentRegistration();
                     runAgentWork([] {},
                                  [this] {
                                      // No pong can be expected before the approval, so the
                                      // restart ends here instead of after the last ping.
                                      if (watcherHealth_ == WatcherHealth::needsApproval) {
                                          isRestartingWatcher_ = false;
                                          changed();
                                          effects_.openLoginItemsSettings();
                                      }
                                  });
                 });
}

void RemovedAppMonitor::fixWatcher() {
    switch (watcherHealth_) {
        case WatcherHealth::needsApproval:
            effects_.openLoginItemsSettings();
            break;
        case WatcherHealth::notRunning:
        case WatcherHealth::failedToStart:
            restartWatcher();
            break;
        case WatcherHealth::off:
        case WatcherHealth::checking:
        case WatcherHealth::running:
            break;
    }
}

void RemovedAppMonitor::turnOffForUninstall(std::function<void()> done) {
    if (isEnabled_) {
        setEnabled(false);
    } else if (isAgentRegistered()) {
        unregisterAgent();
    }
    // Waits for agent work of any kind, including what was queued before this call. `done` also
    // runs when the unregistration failed.
    if (agentWorkInFlight_ == 0) {
        done();
    } else {
        agentWorkWaiters_.push_back(std::move(done));
    }
}

}  // namespace vorlo
