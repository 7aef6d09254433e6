#pragma once

#include <cstdint>
#include <string>

namespace vorlo::testing {

// A fresh temporary folder for one test, removed (with everything in it) when
// the object goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // `relative` joined to the folder.
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Creates a file (and its parent folders) holding `size` bytes or `contents`.
    std::string writeFile(const std::string& relative, const std::string& contents) const;
    std::string writeFile(const std::string& relative, std::int64_t size) const;
    std::string makeDir(const std::string& relative) const;
    // Writes an executable shell script (a fake outside tool).
    std::string writeScript(const std::string& relative, const std::string& body) const;

  private:
    std::string path_;
};

// Points HOME at a fixture home for the life of the object and restores it after.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

// The whole contents of a file; empty when it cannot be read.
std::string readText(const std::string& path);

}  // namespace vorlo::testing
