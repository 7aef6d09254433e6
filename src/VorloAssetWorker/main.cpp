#include <cstdio>
#include <cstring>

// The assetworker executable. It starts, says what it is and exits until its own work
// is built.
int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("local.glimbrook.vavez.orvell.assetworker 0.1.0");
        return 0;
    }
    std::fprintf(stderr, "local.glimbrook.vavez.orvell.assetworker: nothing to do yet\n");
    return 0;
}
