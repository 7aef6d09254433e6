/*
 * Keeps the on/off state of the file manager menu entry in a settings store and applies it to the
 * entry files. Switching goes through one coroutine that records the choice, awaits the flush and
 * reads the store again. Observers are told of each state change along the way through a shared
 * publish step.
 */
#include "core/Screens/Shell/FinderServicePreference.hpp"

#include <filesystem>

#include "core/Screens/Shell/FileManagerServiceEntries.hpp"
#include "core/SelfUninstall/FinderServicePart.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

FinderServicePreference::FinderServicePreference(UserDefaults& defaults, std::string statusKey,
                                                 Flush flush)
    : defaults_(defaults), statusKey_(std::move(statusKey)), flush_(std::move(flush)) {
    refresh();
}

FinderServicePreference& FinderServicePreference::shared() {
    // The desktop keeps no services status of its own: the app keeps it in a
    // file of its own beside its settings.
    static UserDefaults status(
        (std::filesystem::path(UserDefaults::standardFilePath()).parent_path() / "pbs.json")
            .string());
    // Built on the store above, which is declared first so that it is destroyed after this object.
    static FinderServicePreference preference(
        status,
        statusKey(
            Bundle::infoValue("CFBundleIdentifier").value_or("local.glimbrook.vavez.orvell.app")),
        [](bool enabled) -> MainTask<bool> {
            co_return FileManagerServiceEntries::apply(enabled, Bundle::executablePath(),
                                                       FinderServicePart::liveEntryFiles());
        });
    return preference;
}

Subscription FinderServicePreference::subscribe(std::function<void()> changed) {
    return observers_.subscribe(std::move(changed));
}

// The menu title is part of the key, so changing that title would make a previously stored state
// unfindable.
std::string FinderServicePreference::statusKey(const std::string& bundleID) {
    return bundleID + " - " + FileManagerServiceEntries::menuTitle + " - uninstallWithVorlo";
}

// Only a boolean true counts as enabled; a missing entry, a wrong type or an unreadable store all
// read as off.
bool FinderServicePreference::isEnabled(const std::optional<nlohmann::json>& status,
                                        const std::string& key) {
    if (!status || !status->is_object()) {
        return false;
    }
    const auto found = status->find(key);
    if (found == status->end() || !found->is_object()) {
        return false;
    }
    const auto flag = found->find("enabled_context_menu");
    return flag != found->end() && flag->is_boolean() && flag->get<bool>();
}

nlohmann::json FinderServicePreference::entry(bool enabled) {
    return {{"enabled_context_menu", enabled},
            {"enabled_services_menu", enabled},
            {"presentation_modes", {{"ContextMenu", true}, {"ServicesMenu", true}}}};
}

// Tells an entry stored as disabled from one that was never stored, which the enabled flag alone
// cannot do.
bool FinderServicePreference::hasEntry() const {
    const auto status = defaults_.object(statusDictionaryKey);
    return status && status->is_object() && status->contains(statusKey_);
}

// The member is assigned before observers are notified so they read the new value, and an
// unchanged value wakes nobody.
void FinderServicePreference::publish(bool& member, bool value) {
    if (member != value) {
        member = value;
        observers_.notify();
    }
}

void FinderServicePreference::refresh() {
    publish(isEnabled_, isEnabled(defaults_.object(statusDictionaryKey), statusKey_));
}

MainTask<void> FinderServicePreference::setEnabled(bool enabled) {
    // A call made while another is awaiting the flush is dropped, not queued.
    if (isApplying_) {
        co_return;
    }
    publish(isApplying_, true);
    auto status = defaults_.object(statusDictionaryKey).value_or(nlohmann::json::object());
    // Indexing a JSON array or number by string throws, so a malformed store is replaced with an
    // empty object. Otherwise the other keys are kept.
    if (!status.is_object()) {
        status = nlohmann::json::object();
    }
    status[statusKey_] = entry(enabled);
    defaults_.set(statusDictionaryKey, status);
    publish(isEnabled_, enabled);
    // The choice is already stored and published at this point; a failed flush sets the failure
    // flag without rolling it back.
    const bool flushed = co_await flush_(enabled);
    publish(flushFailed_, !flushed);
    refresh();
    // Cleared last, so observers see the final state before switching is possible again.
    publish(isApplying_, false);
}

}  // namespace vorlo
