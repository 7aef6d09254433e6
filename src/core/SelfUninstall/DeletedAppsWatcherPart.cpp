/*
 * Turns the monitor's callback interface into coroutines: a callback sets a MainFuture, and the
 * coroutine awaits it. isOn asks for the setting and the registration first and pings the agent
 * only when both are off and the check is thorough.
 */
#include "core/SelfUninstall/DeletedAppsWatcherPart.hpp"

#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"

namespace vorlo {

DeletedAppsWatcherPart::DeletedAppsWatcherPart()
    : DeletedAppsWatcherPart(Effects{[] { return RemovedAppMonitor::shared().isEnabled(); },
                                     [] { return RemovedAppMonitor::shared().isAgentRegistered(); },
                                     [](std::function<void(bool)> done) {
                                         RemovedAppMonitor::shared().ownAgentAnswers(
                                             VavezDuration::seconds(3), std::move(done));
                                     },
                                     [](std::function<void()> done) {
                                         RemovedAppMonitor::shared().turnOffForUninstall(
                                             std::move(done));
                                     }}) {}

MainTask<bool> DeletedAppsWatcherPart::isOn(bool thorough) {
    if (effects_.isEnabled() || effects_.isAgentRegistered()) {
        co_return true;
    }
    if (!thorough) {
        co_return false;
    }
    MainFuture<bool> answered;
    // The coroutine stays suspended until this callback runs, so ownAgentAnswers has to call it
    // for a missing answer as well.
    effects_.ownAgentAnswers([answered](bool answer) { answered.set(answer); });
    const bool answer = co_await answered;
    co_return answer;
}

MainTask<void> DeletedAppsWatcherPart::turnOff() {
    MainFuture<bool> finished;
    effects_.turnOff([finished] { finished.set(true); });
    // Holds turnOff open until the monitor reports back, so a check made after it does not run too
    // early. The value itself is ignored.
    co_await finished;
}

}  // namespace vorlo
