#include "platform/FileSystem/RealPathMemo.hpp"

#include <utility>

namespace vorlo {

namespace {

thread_local RealPathMemo* openMemo = nullptr;

// A decision resolves a few folders; a memo never grows past this.
constexpr std::size_t kMaxAnswers = 16;

}  // namespace

RealPathMemo::RealPathMemo() : outer_(openMemo) {
    openMemo = this;
}

RealPathMemo::~RealPathMemo() {
    openMemo = outer_;
}

RealPathMemo* RealPathMemo::current() {
    return openMemo;
}

const RealPathMemo::Answer* RealPathMemo::find(const std::string& path) const {
    for (const auto& [asked, answer] : answers_) {
        if (asked == path) {
            return &answer;
        }
    }
    return nullptr;
}

void RealPathMemo::remember(const std::string& path, Answer answer) {
    if (answers_.size() < kMaxAnswers) {
        answers_.emplace_back(path, std::move(answer));
    }
}

}  // namespace vorlo
