#pragma once

// The home a list bench's stores read and write, shared by all its runs (the
// process keeps what it read of the first run's home).

#include <cstdlib>

#include "support/TempDir.hpp"

namespace vorlo::bench {

class SandboxHome {
  public:
    SandboxHome() { dir_.makeDir("home"); }
    const testing::TempDir& dir() const { return dir_; }

  private:
    testing::TempDir dir_;
    testing::ScopedEnv home_{"HOME", dir_ / "home"};
    testing::ScopedEnv data_{"XDG_DATA_HOME", dir_ / "data"};
    testing::ScopedEnv config_{"XDG_CONFIG_HOME", dir_ / "config"};
};

// Whether a run of `rows` rows is asked for: every run when the command line
// names no number of rows, else the one it names.
inline bool runsRows(int argc, char** argv, int rows) {
    return argc < 2 || std::atoi(argv[1]) == rows;
}

}  // namespace vorlo::bench
