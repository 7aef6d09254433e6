#include "VorloAssetWorkerMain.hpp"

// The one-shot asset worker: performs one asset operation over the system's
// asset catalogue and prints its one JSON reply. The exit status is 0 after
// every reply.
int main(int argc, char* argv[]) {
    const auto catalog = vorlo::AssetCatalog::live();
    return vorlo::VorloAssetWorkerMain::run(argc, argv, *catalog);
}
