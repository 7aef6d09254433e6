/*
 * Takes each hand-over through two steps: request resolves the URLs on a background job, and show
 * acts on the outcome with an alert or the uninstaller. Requests share latestRequest_, which tells
 * a finished resolution whether it is still wanted. When the user agrees to add a folder and that
 * succeeds, the same URLs go through request once more.
 */
#include "core/EntryPoints/ExternalUninstallHandler.hpp"

#include "core/Apps/AppFolderAdding.hpp"
#include "core/Apps/AppFolders.hpp"
#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

ExternalUninstallHandler::ExternalUninstallHandler(Effects effects) : effects_(std::move(effects)) {
    // Only resolve has a fallback. The other effects are called without a check, so the caller
    // must supply them.
    if (!effects_.resolve) {
        effects_.resolve = resolveLive;
    }
}

ExternalUninstallHandler::~ExternalUninstallHandler() {
    // The requests are dropped first and the background jobs waited for next, both while effects_
    // and background_, which the requests use, still exist.
    tasks_.reset();
    background_.waitForAll();
}

ExternalUninstallHandler::Resolution ExternalUninstallHandler::resolveLive(
    const std::vector<std::string>& urls) {
    const std::string home = StandardFolders::home();
    Resolution resolution{ExternalUninstallRequest::resolve(
        urls, AppFolders::roots(home), AppUninstallScanPolicy::protectedBundleIDs(), home)};
    if (resolution.outcome.kind == ExternalUninstallRequest::Outcome::Kind::outsideApplications) {
        // Judged here, within the background job, and only for an app outside the folders; for
        // every other outcome canAddFolder stays false.
        resolution.canAddFolder =
            ExternalUninstallRequest::canOfferToAdd(resolution.outcome.folder, home);
    }
    return resolution;
}

void ExternalUninstallHandler::handle(std::vector<std::string> urls) {
    const int number = ++latestRequest_;
    tasks_->spawn(request(std::move(urls), number));
}

MainTask<void> ExternalUninstallHandler::request(std::vector<std::string> urls, int number) {
    // Reading bundles and judging folders never blocks the main actor.
    // Named before the await: a temporary holding captures inside a co_await
    // expression is not safe with every compiler.
    std::function<Resolution(std::stop_token)> job =
        [resolve = effects_.resolve, urls](std::stop_token) { return resolve(urls); };
    // The job owns copies of the resolver and the URLs, because request still needs its own URLs
    // for show.
    const MainFuture<Resolution> resolved = background_.value<Resolution>(std::move(job));
    const Resolution resolution = co_await resolved;
    // A newer request makes this one mute.
    if (number != latestRequest_) {
        // For example, if request 2 starts while request 1 is resolving, request 1 finds 1 against
        // 2 and ends without an alert.
        co_return;
    }
    co_await show(resolution, std::move(urls));
}

MainTask<void> ExternalUninstallHandler::show(Resolution resolution,
                                              std::vector<std::string> urls) {
    using Kind = ExternalUninstallRequest::Outcome::Kind;
    // This reference stays valid across the awaits below because resolution is a by-value
    // parameter, kept in the coroutine frame.
    const auto& outcome = resolution.outcome;
    if (outcome.kind == Kind::uninstall) {
        effects_.showUninstaller(outcome.appID, outcome.name);
        co_return;
    }
    if (outcome.kind != Kind::outsideApplications || !resolution.canAddFolder) {
        // The dereference relies on uninstall having returned above, as it is the one kind without
        // a refusal.
        effects_.showRefusal(*outcome.refusalWithoutAddingFolder());
        co_return;
    }
    const Refusal offer = *outcome.refusal();
    auto offered = effects_.offerToAddFolder(outcome.folder, offer);
    const bool add = co_await std::move(offered);
    if (!add) {
        co_return;
    }
    auto adding = effects_.addFolder(outcome.folder);
    const std::optional<std::string> message = co_await std::move(adding);
    if (message) {
        effects_.showRefusal({AppFolderAdding::refusalTitle(), *message});
        co_return;
    }
    // Resolved again against the enlarged folders: normally the uninstaller.
    const int number = ++latestRequest_;
    co_await request(std::move(urls), number);
}

}  // namespace vorlo
