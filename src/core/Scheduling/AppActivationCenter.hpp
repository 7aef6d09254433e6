#pragma once

#include "core/Scheduling/ChangeNotice.hpp"

namespace vorlo {

// Tells its observers each time the app becomes active (launched, or brought
// to the front). The app posts into it.
class AppActivationCenter : public ChangeNotice {
  public:
    void postDidBecomeActive() const { post(); }
};

}  // namespace vorlo
