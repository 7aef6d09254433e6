#include <cstdio>
#include <string>
#include <vector>

#include "FakeAssetCatalog.hpp"
#include "VorloAssetWorkerMain.hpp"

// The one-shot asset worker: performs one asset operation and prints its one
// JSON reply. The exit status is 0 after every reply.
int main(int argc, char* argv[]) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto catalog = vorlo::FakeAssetCatalog::fromEnvironment();
    if (!catalog) {
        catalog = vorlo::AssetCatalog::live();
    }
    const std::string reply = vorlo::VorloAssetWorkerMain::main(arguments, *catalog);
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    std::fflush(stdout);
    return 0;
}
