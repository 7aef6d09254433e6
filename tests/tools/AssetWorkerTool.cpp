#include "FakeAssetCatalog.hpp"
#include "VorloAssetWorker/VorloAssetWorkerMain.hpp"

// The asset worker as the tests run it: the product's worker, except that in a
// hosted run the catalogue "GLIMBROOK_FAKE_ASSET_CATALOG" describes stands in
// for the system's. The worker in the app bundle has no such input.
int main(int argc, char* argv[]) {
    auto catalog = vorlo::FakeAssetCatalog::fromEnvironment();
    if (!catalog) {
        catalog = vorlo::AssetCatalog::live();
    }
    return vorlo::VorloAssetWorkerMain::run(argc, argv, *catalog);
}
