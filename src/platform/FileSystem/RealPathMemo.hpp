#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// While one lives on a thread, realPath answers a path it was asked on that
// thread before from what it found then (the same path, or the same failure
// with the same errno). For one decision that resolves the same folder from
// several of its rules, so all of them judge one answer; it is forgotten when
// the decision ends. Memos nest: an inner one starts empty and the outer one
// is back when it ends.
class RealPathMemo {
  public:
    RealPathMemo();
    ~RealPathMemo();
    RealPathMemo(const RealPathMemo&) = delete;
    RealPathMemo& operator=(const RealPathMemo&) = delete;

    struct Answer {
        std::optional<std::string> path;
        int error = 0;
    };

    // The memo open on this thread, if any.
    static RealPathMemo* current();

    const Answer* find(const std::string& path) const;
    void remember(const std::string& path, Answer answer);

  private:
    RealPathMemo* outer_;
    std::vector<std::pair<std::string, Answer>> answers_;
};

}  // namespace vorlo
