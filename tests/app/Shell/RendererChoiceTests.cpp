#include "app/Shell/RendererChoice.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

using namespace vorlo;

// The software renderer is chosen only where no graphics processor offers a
// render node; a renderer named in the environment is left to Qt.
TEST(RendererChoice, SoftwareOnlyWithoutARenderNodeOrANamedRenderer) {
    struct Case {
        const char* name;
        std::vector<const char*> devices;
        std::optional<std::string> quick;
        std::optional<std::string> rhi;
        bool software;
    };
    const Case cases[] = {
        {"no devices", {}, {}, {}, true},
        {"a display without a render node", {"card0"}, {}, {}, true},
        {"a graphics processor", {"card0", "renderD128"}, {}, {}, false},
        {"a second one's node", {"card1", "renderD129"}, {}, {}, false},
        {"a Qt Quick backend named", {}, "software", {}, false},
        {"an RHI backend named", {}, {}, "opengl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorlo::testing::TempDir root;
        const std::filesystem::path devices = root / "dri";
        std::filesystem::create_directory(devices);
        for (const char* device : c.devices) {
            std::ofstream(devices / device).put('\n');
        }
        EXPECT_EQ(RendererChoice::prefersSoftware({c.quick, c.rhi, devices}), c.software);
    }
    // A machine without the folder at all has no graphics processor either.
    vorlo::testing::TempDir root;
    EXPECT_TRUE(RendererChoice::prefersSoftware({{}, {}, root / "absent"}));
}
