/*
 * Runs the watch agent until its loop ends, then reports status 0.
 */
#include "VorloWatch/VorloWatchMain.hpp"

int main() {
    vorlo::VorloWatchMain::main();
    return 0;
}
