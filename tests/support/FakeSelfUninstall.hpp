#pragma once

#include <optional>
#include <vector>

#include "core/SelfUninstall/SelfUninstaller.hpp"

namespace vorlo::testing {

// A background part that is on or off as told, and turns off when told it may.
class FakePart final : public SelfUninstallPartControl {
  public:
    FakePart(SelfUninstallPart part, bool on) : part_(part), on(on) {}
    SelfUninstallPart part() const override { return part_; }
    MainTask<bool> isOn(bool thorough) override {
        thoroughChecks += thorough ? 1 : 0;
        co_return on;
    }
    MainTask<void> turnOff() override {
        ++turnOffs;
        // The call is already counted here, so a test can see that turning off has begun while an
        // unfinished gate still holds it.
        if (gate) {
            co_await *gate;
        }
        // With `turnsOff` false the call still completes normally, but `isOn` keeps answering
        // true.
        if (turnsOff) {
            on = false;
        }
    }

    SelfUninstallPart part_;
    bool on;
    bool turnsOff = true;
    int turnOffs = 0;
    int thoroughChecks = 0;
    std::optional<MainFuture<bool>> gate;
};

// A file mover that answers as told and counts its moves.
class FakeMover final : public SelfUninstallFileMover {
  public:
    MainTask<SelfUninstallDataMove> moveData() override {
        ++dataMoves;
        // With one queued outcome, the first call returns it and the second finds the list empty
        // and answers `moved`.
        co_return dataOutcomes.empty() ? SelfUninstallDataMove::moved : takeFirst(dataOutcomes);
    }
    MainTask<std::optional<SelfUninstallPolicy::Refusal>> appRefusal()
        override {
        co_return refusal;
    }
    MainTask<SelfUninstallAppMove> moveApp() override {
        ++appMoves;
        co_return appOutcome;
    }
    template <class T>
    static T takeFirst(std::vector<T>& list) {
        // The list must not be empty; `moveData` checks that first.
        T first = list.front();
        list.erase(list.begin());
        return first;
    }

    std::vector<SelfUninstallDataMove> dataOutcomes;
    std::optional<SelfUninstallPolicy::Refusal> refusal;
    SelfUninstallAppMove appOutcome = SelfUninstallAppMove::moved();
    int dataMoves = 0;
    int appMoves = 0;
};

}  // namespace vorlo::testing
