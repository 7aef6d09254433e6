#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace vorlo::testing {

// A file at `path` (its folders made) whose `bytes` are really allocated on
// disk, so it measures by what it takes, not by a hole.
inline std::string allocatedFile(const std::string& path, off_t bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(::posix_fallocate(fd, 0, bytes), 0) << path;
    ::close(fd);
    return path;
}

}  // namespace vorlo::testing
