#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/Utilities/MainTask.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// A main actor on a virtual clock, a defaults file of the test's own and a
// wall clock the test moves by hand, starting at a fixed day 0.
class SchedulingFixture : public ::testing::Test {
  protected:
    using Date = std::chrono::system_clock::time_point;
    static constexpr double day = 86400;

    SchedulingFixture() { MainActor::setShared(&actor); }
    ~SchedulingFixture() override {
        scope.reset();
        MainActor::setShared(nullptr);
    }

    // Day 0 plus `days` days and `seconds` seconds.
    static Date at(double days, double seconds = 0) {
        return day0 + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(days * day + seconds));
    }
    static double secondsBetween(Date from, Date to) {
        return std::chrono::duration<double>(to - from).count();
    }

    // Runs a main-actor task to its end (or as far as it gets).
    template <class T>
    std::optional<T> finish(MainTask<T> task) {
        auto out = std::make_shared<std::optional<T>>();
        scope->spawn(
            [](MainTask<T> inner, std::shared_ptr<std::optional<T>> result) -> MainTask<void> {
                *result = co_await std::move(inner);
            }(std::move(task), out));
        actor.runUntilIdle();
        return *out;
    }
    void finish(MainTask<void> task) {
        scope->spawn(std::move(task));
        actor.runUntilIdle();
    }

    static inline const Date day0 =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

    ManualMainActor actor;
    TempDir dir;
    UserDefaults defaults{dir / "defaults.json"};
    Date now = at(0);
    std::unique_ptr<TaskScope> scope = std::make_unique<TaskScope>();
};

}  // namespace vorlo::testing
