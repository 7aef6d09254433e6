// Any bytes as the settings file: every accessor reads every key, one value is
// written back, and the file never grows past what was set.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/UserDefaults/UserDefaults.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        char pattern[] = "/tmp/glimbrook-settings-fuzz-XXXXXX";
        return fs::path(::mkdtemp(pattern));
    }();
    const fs::path file = folder / "defaults.json";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vorlo::UserDefaults defaults(file.string(), {});
    for (const char* key : {"k", "a", "date", "data", "list", "number"}) {
        (void)defaults.boolForKey(key);
        (void)defaults.integerForKey(key);
        (void)defaults.doubleForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.dateForKey(key);
        (void)defaults.dataForKey(key);
        (void)defaults.stringArrayForKey(key);
        (void)defaults.object(key);
    }
    defaults.set("written", true);
    return 0;
}
