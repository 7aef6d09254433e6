/*
 * Pins down when an observer is called and when it stops being called. A list hands out a token
 * for each subscription, and the handler is called while that token is held. The harder cases end
 * or add subscriptions from inside a running notice, or end one after the list itself is
 * destroyed.
 */
#include "platform/Subscription/ObserverList.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {
namespace {

TEST(Subscription, AnObserverIsToldUntilItsSubscriptionEnds) {
    ObserverList<const std::string&> list;
    std::vector<std::string> seen;
    std::optional<Subscription> token =
        list.subscribe([&](const std::string& value) { seen.push_back(value); });
    list.notify("first");
    Subscription replaced = list.subscribe([&](const std::string&) { seen.push_back("old"); });
    // Replacing a held subscription ends the one it held.
    replaced = list.subscribe([&](const std::string&) { seen.push_back("new"); });
    list.notify("second");
    token.reset();
    // After an explicit reset the token tests false, and the list no longer counts its observer.
    replaced.reset();
    list.notify("third");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "new"}));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(replaced);
}

TEST(Subscription, AnObserverEndedDuringANoticeIsNotCalledForTheRestOfIt) {
    ObserverList<> list;
    std::vector<std::string> calls;
    Subscription second;
    Subscription added;
    Subscription first = list.subscribe([&] {
        calls.push_back("first");
        second.reset();
        // One that joins during a notice hears the next one.
        if (!added) {
            added = list.subscribe([&] { calls.push_back("added"); });
        }
    });
    second = list.subscribe([&] { calls.push_back("second"); });
    // Notice one calls "first", which ends "second" before its turn and adds "added". Notice two
    // calls "first" and then "added".
    list.notify();
    list.notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Subscription, AnObserverMayEndItsOwnSubscriptionWhileBeingTold) {
    ObserverList<> list;
    int calls = 0;
    auto owner = std::make_unique<Subscription>();
    *owner = list.subscribe([&] {
        // Counting comes first: the captures must not be used once the reset may have destroyed
        // the handler.
        ++calls;
        owner.reset();  // destroys the token, and the handler with it
    });
    list.notify();
    list.notify();
    EXPECT_EQ(calls, 1);
}

TEST(Subscription, EndingAfterTheObservableIsGoneIsHarmless) {
    auto list = std::make_unique<ObserverList<int>>();
    Subscription token = list->subscribe([](int) {});
    EXPECT_TRUE(token);
    list.reset();
    // The token outlives its list, so ending it must not reach into the destroyed list.
    token.reset();
    EXPECT_FALSE(token);
}

}  // namespace
}  // namespace vorlo
