/*
 * Supplies the wording for the tabs that stay locked without Full Disk Access, picks the one that
 * applies from the store, and raises the sheet behind the gates. No state is kept here: access and
 * the selected tab are read again on each call, so a grant shows at the next one.
 */
#include "core/Screens/Shell/FullDiskAccessGates.hpp"

namespace vorlo {

std::string LockedFeatureView::symbol(Feature feature) {
    return feature == Feature::largeFiles ? "doc.viewfinder" : "shippingbox";
}

std::string LockedFeatureView::title(Feature feature) {
    return feature == Feature::largeFiles ? "Large Files needs a look inside your folders"
                                          : "The uninstaller needs full access";
}

std::string LockedFeatureView::message(Feature feature) {
    if (feature == Feature::largeFiles) {
        return "Big files tend to live in Downloads, Documents and Desktop, and macOS keeps "
               "those locked until you say Glimbrook can look. Glimbrook only ever shows them "
               "to you. It never cleans them on its own.";
    }
    return "Apps leave settings and caches in folders macOS keeps locked. Without access, "
           "Glimbrook would remove the app and leave all of that behind, so it waits until it "
           "can do the whole job.";
}

// Access is tested before the tab, so once it is granted the result is empty even with Large Files
// selected. Tabs outside the two cases yield nothing either way.
std::optional<LockedFeatureView::Feature> LockedFeatureView::shown(const VorloStore& store) {
    if (store.hasFullDiskAccess()) {
        return std::nullopt;
    }
    switch (store.selectedTab()) {
        case VorloStore::Tab::largeFiles:
            return Feature::largeFiles;
        case VorloStore::Tab::uninstaller:
            return Feature::uninstaller;
        default:
            return std::nullopt;
    }
}

void openLookDeeper(VorloStore& store) {
    if (!store.isLookDeeperPresented()) {
        store.setLookDeeperPresented(true);
    }
}

}  // namespace vorlo
