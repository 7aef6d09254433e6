#pragma once

#include <sys/types.h>

#include <string>

namespace vorlo::testing {

// A bus daemon of the test's own, listening in `folder`, ended with the
// object. Empty address when dbus-daemon could not be started.
class PrivateBus {
  public:
    explicit PrivateBus(const std::string& folder);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }
    bool ready() const { return !address_.empty(); }
    // Ends the daemon now, as a bus that goes away under its clients.
    void end();

  private:
    std::string address_;
    pid_t pid_ = -1;
};

}  // namespace vorlo::testing
