#pragma once

#include "platform/SystemColorScheme/SystemColorScheme.hpp"

namespace vorlo::testing {

// A desktop that states no colour preference and never changes it, so the
// app's own appearance setting alone decides light or dark.
class FixedColorScheme final : public SystemColorScheme {
  public:
    DesktopColorScheme current() override { return DesktopColorScheme::noPreference; }
    Subscription observe(Handler) override {
        return Subscription([] {});
    }
};

}  // namespace vorlo::testing
