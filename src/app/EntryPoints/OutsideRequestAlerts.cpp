/*
 * Keeps alerts in a queue and shows QML the texts and buttons of the front one. QML reports the
 * user's choice through `respond`, which drops that alert and signals, so the next one is read. An
 * offer to add a folder suspends its coroutine on a future held in the alert until `respond` sets
 * it; nothing awaits a refusal's future.
 */
#include "app/EntryPoints/OutsideRequestAlerts.hpp"

#include "app/Shell/DesktopWordsViewModel.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

OutsideRequestAlerts::OutsideRequestAlerts(std::function<void()> activate, QObject* parent)
    : QObject(parent), activate_(std::move(activate)) {}

QString OutsideRequestAlerts::title() const {
    return queue_.empty() ? QString() : desktopText(queue_.front().texts.title);
}

QString OutsideRequestAlerts::detail() const {
    return queue_.empty() ? QString() : desktopText(queue_.front().texts.detail);
}

QStringList OutsideRequestAlerts::buttons() const {
    return queue_.empty() ? QStringList() : queue_.front().buttons;
}

void OutsideRequestAlerts::enqueue(Alert alert) {
    if (activate_) {
        activate_();
    }
    queue_.push_back(std::move(alert));
    emit changed();
}

void OutsideRequestAlerts::showRefusal(const Refusal& refusal) {
    enqueue({refusal, {QString::fromStdString(Bundle::localizedString("OK"))}, {}});
}

MainTask<bool> OutsideRequestAlerts::offerToAddFolder(const Refusal& refusal) {
    MainFuture<int> answer;
    enqueue({refusal,
             {QString::fromStdString(Bundle::localizedString("Add Folder")),
              QString::fromStdString(Bundle::localizedString("Cancel"))},
             answer});
    const int chosen = co_await answer;
    co_return chosen == 0;
}

void OutsideRequestAlerts::respond(int button) {
    if (queue_.empty()) {
        return;
    }
    // Taken off the queue before the answer is set, so code that runs on the answer no longer
    // finds this alert in front.
    Alert answered = std::move(queue_.front());
    queue_.pop_front();
    const int count = static_cast<int>(answered.buttons.size());
    // With two buttons, 0 and 1 stay as they are, while -1 or 5 becomes 1.
    answered.answer.set(button >= 0 && button < count ? button : count - 1);
    emit changed();
}

}  // namespace vorlo
