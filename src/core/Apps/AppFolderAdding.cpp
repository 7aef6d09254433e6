#include "core/Apps/AppFolderAdding.hpp"

#include "core/Utilities/BackgroundWork.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::AppFolderAdding {

std::string saveFailedMessage() {
    return Bundle::localizedString("Glimbrook couldn\u2019t save the folder list. Try again.");
}

std::string refusalTitle() {
    return Bundle::localizedString("Glimbrook can\u2019t add that folder");
}

std::optional<std::string> message(const AppFolders::AddResult& result) {
    if (result.refusal) {
        return AppFolderListing::message(*result.refusal);
    }
    if (result.saveFailed) {
        return saveFailedMessage();
    }
    return std::nullopt;
}

MainTask<std::optional<std::string>> add(std::string folder, BackgroundWork& background,
                                         std::function<void()> appFoldersChanged) {
    auto future = background.value<AppFolders::AddResult>([folder](std::stop_token) {
        return AppFolders::add(folder, StandardFolders::home(), std::chrono::system_clock::now());
    });
    const auto result = co_await future;
    auto sentence = message(result);
    if (!sentence && appFoldersChanged) {
        appFoldersChanged();
    }
    co_return sentence;
}

}  // namespace vorlo::AppFolderAdding
