/*
 * Checks which path a lookup gives as an override and a root folder are set and then cleared, in
 * settings that outlast each call.
 */
#include <gtest/gtest.h>

#include "platform/Locations/Locations.hpp"

namespace Locations = vorlo::Locations;

TEST(Locations, DefaultsAreTheNamedPathsAndOverridesWin) {
    Locations::resetForTesting();
    EXPECT_EQ(Locations::resolve("/usr/bin/du"), "/usr/bin/du");
    Locations::setOverride("/usr/bin/du", "/tmp/fake-du");
    EXPECT_EQ(Locations::resolve("/usr/bin/du"), "/tmp/fake-du");
    Locations::setSystemRoot("/fixture/");
    EXPECT_EQ(Locations::resolve("/Applications"), "/fixture/Applications");
    // The exact override still wins, though the root was set after it.
    EXPECT_EQ(Locations::resolve("/usr/bin/du"), "/tmp/fake-du");
    Locations::resetForTesting();
    EXPECT_EQ(Locations::resolve("/Applications"), "/Applications");
}
