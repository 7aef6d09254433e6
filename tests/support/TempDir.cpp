/*
 * Makes test files below one unique folder and swaps environment variables, undoing both in
 * destructors. writeScript and the sized writeFile both go through the text writeFile, which
 * creates parent folders and replaces an existing file.
 */
#include "support/TempDir.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vorlo::testing {

TempDir::TempDir() {
    std::string base = fs::temp_directory_path().string() + "/glimbrook-test-XXXXXX";
    // mkdtemp fills in the X's inside base itself, so base holds the real name afterwards.
    if (::mkdtemp(base.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    // Resolved, so paths the code under test resolves compare equal.
    path_ = fs::canonical(base).string();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make everything writable again so removal cannot fail on a test's chmod.
    for (auto it = fs::recursive_directory_iterator(
             path_, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The mode is added before the increment descends, so a folder a test left at 000 can be
        // entered. Links are skipped because permissions follows them and would change a target
        // outside the folder.
        if (!it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::writeFile(const std::string& relative, const std::string& contents) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contents;
    return p.string();
}

std::string TempDir::writeFile(const std::string& relative, std::int64_t size) const {
    return writeFile(relative, std::string(static_cast<std::size_t>(size), 'x'));
}

std::string TempDir::makeDir(const std::string& relative) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p);
    return p.string();
}

std::string TempDir::writeScript(const std::string& relative, const std::string& body) const {
    std::string p = writeFile(relative, "#!/bin/sh\n" + body + "\n");
    ::chmod(p.c_str(), 0755);
    return p;
}

// The old value is copied before setenv, which may invalidate getenv's pointer. hadValue_ tells a
// variable that was empty from one that was unset.
ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        hadValue_ = true;
        oldValue_ = old;
    }
    ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (hadValue_) {
        ::setenv(name_.c_str(), oldValue_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace vorlo::testing
