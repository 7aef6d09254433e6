/*
 * Talks to the privileged helper daemon through a replaceable set of effects: its registration, a
 * version check and moves to the Trash. A move takes a ticket, waits for its turn, reconciles the
 * daemon's version, sends one request and sorts the reply into lists by path. Each reconciliation
 * also publishes whether the daemon is unresponsive, under a lock separate from the one that
 * orders moves. A request that gets no reply leaves its paths indeterminate instead of failed,
 * because the daemon may already have moved some of them.
 */
#include "core/Apps/PrivilegedHelperManager.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "core/Helper/AdministratorMembership.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

using VorloHelperProtocol::Operation;

// 32 unpredictable bytes: the token that asks the daemon for an
// administrator's approval (polkit then judges this very process).
std::string randomToken() {
    std::string token(32, '\0');
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    // A short read counts as a failure: 20 bytes out of 32 give an empty string, so the token is
    // either complete or empty.
    const bool read = ::read(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
    ::close(fd);
    return read ? token : std::string();
}

std::string registrationError(const PlatformError& error) {
    return error.localizedDescription;
}

}  // namespace

PrivilegedHelperManager::Effects PrivilegedHelperManager::liveEffects() {
    Effects effects;
    effects.status = [] { return VavezAppService::daemon(daemonPlistName).status(); };
    effects.registerService = [] {
        return VavezAppService::daemon(daemonPlistName).registerService();
    };
    effects.unregisterService = [] {
        return VavezAppService::daemon(daemonPlistName).unregisterService();
    };
    effects.exchange = [](const VorloHelperProtocol::Request& request,
                          std::chrono::duration<double> timeout) {
        return HelperExchange::send(request, timeout, HelperExchange::liveSocketPath(),
                                    HelperExchange::liveDaemonExecutable());
    };
    // The path ends in "/.." to climb from the contents directory to the bundle;
    // mayRepairRegistration() standardizes it before comparing.
    effects.mayRepair = [] {
        return mayRepairRegistration(Bundle::contentsDirectory() + "/..", StandardFolders::home(),
                                     ProcessRunner::processEnvironment());
    };
    effects.sleep = [](std::chrono::duration<double> pause) { std::this_thread::sleep_for(pause); };
    effects.currentUserIsAdministrator = AdministratorMembership::currentUserIsAdministrator;
    effects.authorization = randomToken;
    return effects;
}

PrivilegedHelperManager::PrivilegedHelperManager(Effects effects) : effects_(std::move(effects)) {}

PrivilegedHelperManager& PrivilegedHelperManager::shared() {
    static PrivilegedHelperManager manager;
    return manager;
}

PrivilegedHelperManager::Registration PrivilegedHelperManager::register_() {
    // Read before registering, so that an error from registering an already enabled daemon is not
    // logged.
    const auto before = status();
    const auto error = effects_.registerService();
    if (error && before != VavezAppService::Status::enabled) {
        Log::system("Glimbrook: helper register() threw — " + registrationError(*error));
    }
    // The status after the call decides the result, not the error: an error with the status at
    // enabled still returns `enabled`, and the error is handed on only with `failed`.
    switch (status()) {
        case VavezAppService::Status::requiresApproval:
            return {Registration::Kind::requiresApproval, {}, {}};
        case VavezAppService::Status::enabled:
            return {Registration::Kind::enabled, {}, {}};
        default:
            break;
    }
    return {Registration::Kind::failed, "status " + std::to_string(static_cast<int>(status())),
            error};
}

bool PrivilegedHelperManager::unregister() {
    if (const auto error = effects_.unregisterService()) {
        Log::system("Glimbrook: helper unregister() failed — " + registrationError(*error));
        return false;
    }
    return true;
}

// Registers again even when unregistering failed, after a half-second pause. The result of
// register_() is dropped, so callers must read the status or version to learn how it went.
void PrivilegedHelperManager::reloadRegistration() {
    if (!unregister()) {
        Log::system("Glimbrook: could not remove the helper registration before reloading it");
    }
    effects_.sleep(std::chrono::milliseconds(500));
    register_();
}

std::optional<std::string> PrivilegedHelperManager::installedHelperVersion() {
    VorloHelperProtocol::Request request;
    request.operation = Operation::helperVersion;
    const HelperExchange exchange =
        effects_.exchange(request, std::chrono::duration<double>(versionTimeoutSeconds));
    // A timeout and an error both become an empty result here; the caller cannot tell them apart.
    if (exchange.kind != HelperExchange::Kind::reply) {
        return std::nullopt;
    }
    return exchange.reply.version;
}

bool PrivilegedHelperManager::mayRepairRegistration(
    const std::string& bundlePath, const std::string& homeDirectory,
    const std::map<std::string, std::string>& environment) {
    if (TestHost::isActive(environment)) {
        return false;
    }
    // Standardizing comes first so that "/Applications/../tmp/X.app" is judged as "/tmp/X.app" and
    // refused. The closing slash in both prefixes keeps out siblings such as
    // "/ApplicationsOld/X.app".
    const std::string bundle = PathContainment::standardized(bundlePath);
    const std::string homeApplications =
        PathContainment::standardized(homeDirectory + "/Applications") + "/";
    return bundle.rfind("/Applications/", 0) == 0 || bundle.rfind(homeApplications, 0) == 0;
}

bool PrivilegedHelperManager::reconcileVersion() {
    const bool repair = effects_.mayRepair();
    // An empty function in the last argument stands for "no reload allowed"; the permission is
    // asked once per reconciliation.
    const auto outcome = HelperReconciler::reconcile(
        [this] { return status() == VavezAppService::Status::enabled; }, expectedVersion,
        [this] { return installedHelperVersion(); },
        repair ? std::function<void()>([this] { reloadRegistration(); }) : std::function<void()>());
    // Any outcome other than `unreachable` clears the flag, so a false return does not by itself
    // mean the daemon is unresponsive.
    setUnresponsive(outcome == HelperReconcileOutcome::unreachable);
    return outcome == HelperReconcileOutcome::ready;
}

bool PrivilegedHelperManager::isUnresponsive() const {
    std::lock_guard guard(lock_);
    return isUnresponsive_;
}

void PrivilegedHelperManager::setUnresponsive(bool value) {
    {
        // The lock ends before the observers run: a callback that calls isUnresponsive() would
        // otherwise deadlock on this non-recursive mutex. Observers are also told of a value that
        // did not change.
        std::lock_guard guard(lock_);
        isUnresponsive_ = value;
    }
    unresponsiveObservers_.notify(value);
}

Subscription PrivilegedHelperManager::subscribeUnresponsive(std::function<void(bool)> callback) {
    return unresponsiveObservers_.subscribe(std::move(callback));
}

std::optional<PrivilegedMoveResult> PrivilegedHelperManager::moveToTrash(
    const std::vector<std::string>& paths) {
    // The mutex guards only the counters and is released during the move, so later callers can
    // queue meanwhile. With tickets 0 and 1, the second caller sleeps until the first raises
    // `serving_` from 0 to 1.
    std::unique_lock turn(moveLock_);
    const std::uint64_t ticket = nextTicket_++;
    moveTurn_.wait(turn, [&] { return serving_ == ticket; });
    turn.unlock();
    auto result = moveToTrashNow(paths);
    turn.lock();
    ++serving_;
    turn.unlock();
    // Wakes all waiters because only one holds the next ticket; waking a single one might pick
    // another, which would go back to sleep and stall the queue.
    moveTurn_.notify_all();
    return result;
}

std::optional<PrivilegedMoveResult> PrivilegedHelperManager::moveToTrashNow(
    const std::vector<std::string>& paths) {
    // An empty result means that nothing was sent. Reconciliation comes first, so even a call
    // without paths refreshes the unresponsive flag.
    if (!reconcileVersion() || paths.empty()) {
        return std::nullopt;
    }
    VorloHelperProtocol::Request request;
    request.operation = Operation::moveToTrashWithAuthorization;
    request.paths = paths;
    request.authorization = effects_.authorization();
    // The deadline is 300 seconds for an administrator and 2100 for others; moves queued behind
    // this one wait as well.
    const double timeout = effects_.currentUserIsAdministrator() ? administratorMoveTimeoutSeconds
                                                                 : otherMoveTimeoutSeconds;
    const HelperExchange exchange =
        effects_.exchange(request, std::chrono::duration<double>(timeout));
    if (exchange.kind == HelperExchange::Kind::reply) {
        return mappedReply(paths, exchange.reply);
    }
    if (exchange.kind == HelperExchange::Kind::error) {
        Log::system("Glimbrook: helper XPC error — " + exchange.error);
    }
    PrivilegedMoveResult unknown;
    unknown.indeterminate = paths;
    return unknown;
}

// Walks the requested paths, not the reply's, so the lists keep the request's order and paths
// nobody asked for are ignored. A path the reply does not list as moved counts as failed, with or
// without a code: for A and B with only A moved, B is failed.
PrivilegedMoveResult PrivilegedHelperManager::mappedReply(const std::vector<std::string>& paths,
                                                          const VorloHelperProtocol::Reply& reply) {
    const std::set<std::string> moved(reply.moved.begin(), reply.moved.end());
    const std::set<std::string> incomplete(reply.ownershipIncomplete.begin(),
                                           reply.ownershipIncomplete.end());
    PrivilegedMoveResult result;
    std::set<std::string> coded;
    for (const std::string& path : paths) {
        if (moved.count(path) > 0) {
            result.moved.push_back(path);
        } else {
            result.failed.push_back(path);
            const auto code = reply.failures.find(path);
            // A path requested twice appears twice in `failed` but gets its code once. A stray
            // Trash location is recorded only along with a code.
            if (code != reply.failures.end() && coded.insert(path).second) {
                result.failureCodes.emplace_back(path, static_cast<int>(code->second));
                const auto stray = reply.leftInTrash.find(path);
                if (stray != reply.leftInTrash.end()) {
                    result.leftInTrash.emplace_back(path, stray->second);
                }
            }
        }
        // Checked for moved and failed paths alike, so a path can be in this list as well as in
        // one of the other two.
        if (incomplete.count(path) > 0) {
            result.ownershipIncomplete.push_back(path);
        }
    }
    result.refusal = helperMoveRefusalFromRawValue(reply.refusal);
    return result;
}

}  // namespace vorlo
