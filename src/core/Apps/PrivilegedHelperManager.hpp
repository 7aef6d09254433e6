#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/HelperReconciler.hpp"
#include "core/Helper/HelperExchange.hpp"
#include "core/Helper/PrivilegedMoveResult.hpp"
#include "platform/FileSystem/PlatformError.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// The app's client of the privileged helper daemon: registers and unregisters
// it, asks its version, keeps the registration in step with the version this
// app expects ("8") and sends moves, one at a time, in the order they were
// asked for. Safe from any thread: moves block their caller (the deleter's
// worker) until the reply, an error or the deadline.
class PrivilegedHelperManager {
  public:
    struct Registration {
        enum class Kind { enabled, requiresApproval, failed };
        Kind kind = Kind::failed;
        // For `failed`: "status " and the status's raw value.
        std::string reason;
        // For `failed`: the registry's error, when it gave one.
        std::optional<PlatformError> error;
    };

    // Everything the manager does to the system.
    struct Effects {
        std::function<VavezAppService::Status()> status;
        std::function<std::optional<PlatformError>()> registerService;
        std::function<std::optional<PlatformError>()> unregisterService;
        std::function<HelperExchange(const VorloHelperProtocol::Request&,
                                     std::chrono::duration<double> timeout)>
            exchange;
        // Whether this copy of the app may reload the registration.
        std::function<bool()> mayRepair;
        std::function<void(std::chrono::duration<double>)> sleep;
        std::function<bool()> currentUserIsAdministrator;
        // The authorization sent with a move (32 bytes), or empty.
        std::function<std::string()> authorization;
    };
    static Effects liveEffects();

    explicit PrivilegedHelperManager(Effects effects = liveEffects());
    static PrivilegedHelperManager& shared();

    static constexpr const char* expectedVersion = "8";
    static constexpr const char* daemonPlistName = "local.glimbrook.vavez.orvell.helper.plist";
    static constexpr double versionTimeoutSeconds = 10;
    static constexpr double administratorMoveTimeoutSeconds = 300;
    static constexpr double otherMoveTimeoutSeconds = 2100;

    VavezAppService::Status status() const { return effects_.status(); }
    Registration register_();
    bool unregister();
    // True only when the daemon is enabled and answers the expected version
    // (after one reload, where allowed); sets `isUnresponsive`.
    bool reconcileVersion();

    bool isUnresponsive() const;
    // `callback` gets every value `isUnresponsive` takes (on the thread that
    // set it); lasts as long as the token.
    Subscription subscribeUnresponsive(std::function<void(bool)> callback);

    // One move after the previous ones; nothing when nothing was sent (the
    // daemon not enabled, stale or unreachable, or no paths).
    std::optional<PrivilegedMoveResult> moveToTrash(const std::vector<std::string>& paths);

    // A copy under "/Applications/" or the user's own Applications folder,
    // never in a hosted test run.
    static bool mayRepairRegistration(const std::string& bundlePath,
                                      const std::string& homeDirectory,
                                      const std::map<std::string, std::string>& environment);

    // The daemon's reply to a move of `paths`, as the deleter reads it.
    static PrivilegedMoveResult mappedReply(const std::vector<std::string>& paths,
                                            const VorloHelperProtocol::Reply& reply);

  private:
    std::optional<std::string> installedHelperVersion();
    void reloadRegistration();
    std::optional<PrivilegedMoveResult> moveToTrashNow(const std::vector<std::string>& paths);
    void setUnresponsive(bool value);

    Effects effects_;
    mutable std::mutex lock_;
    bool isUnresponsive_ = false;
    ObserverList<bool> unresponsiveObservers_;
    // Moves run in call order: each takes a ticket and waits for its turn.
    std::mutex moveLock_;
    std::condition_variable moveTurn_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;
};

}  // namespace vorlo
