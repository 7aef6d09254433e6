#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/Lists/ScanRowListModel.hpp"

using namespace vorlo;

namespace {

ScanRowListModel::RowPointer row(const std::string& id, const std::string& size = "1 KB") {
    auto item = std::make_shared<ScanRowItem>();
    item->id = QString::fromStdString(id);
    item->title = item->id;
    item->formattedSize = QString::fromStdString(size);
    return item;
}

std::vector<ScanRowListModel::RowPointer> rows(const std::vector<std::string>& ids) {
    std::vector<ScanRowListModel::RowPointer> list;
    for (const auto& id : ids) {
        list.push_back(row(id));
    }
    return list;
}

std::vector<std::string> ids(const ScanRowListModel& model) {
    std::vector<std::string> list;
    for (int i = 0; i < model.rowCount(); ++i) {
        list.push_back(
            model.data(model.index(i), ScanRowListModel::IdRole).toString().toStdString());
    }
    return list;
}

// Every structural signal a change sends, counted.
struct Signals {
    explicit Signals(ScanRowListModel& model)
        : inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved),
          moved(&model, &QAbstractItemModel::rowsMoved),
          changed(&model, &QAbstractItemModel::dataChanged),
          layout(&model, &QAbstractItemModel::layoutChanged),
          reset(&model, &QAbstractItemModel::modelReset) {}
    QSignalSpy inserted, removed, moved, changed, layout, reset;
};

// A view's copy of the ids, kept only from the signals: insertions read the
// rows inserted, removals and moves move the ones it holds, a layout change
// reads the list again. After every signal it must read as the model does.
class SignalReplay {
  public:
    explicit SignalReplay(ScanRowListModel& model) : model_(model), shown_(ids(model)) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row) {
                                 shown_.insert(shown_.begin() + row, idAt(row));
                             }
                             check();
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this](const QModelIndex&, int first, int last) {
                             shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
                             check();
                         });
        QObject::connect(
            &model, &QAbstractItemModel::rowsMoved, &context_,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                std::vector<std::string> moved(shown_.begin() + first, shown_.begin() + last + 1);
                shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
                const int at = destination > last ? destination - (last - first + 1) : destination;
                shown_.insert(shown_.begin() + at, moved.begin(), moved.end());
                check();
            });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_, [this] {
            auto before = shown_;
            shown_ = ids(model_);
            std::sort(before.begin(), before.end());
            auto after = shown_;
            std::sort(after.begin(), after.end());
            EXPECT_EQ(before, after) << "a layout change only reorders";
        });
    }
    const std::vector<std::string>& shown() const { return shown_; }

  private:
    std::string idAt(int row) const {
        return model_.data(model_.index(row), ScanRowListModel::IdRole).toString().toStdString();
    }
    void check() const { EXPECT_EQ(shown_, ids(model_)); }

    ScanRowListModel& model_;
    std::vector<std::string> shown_;
    // Declared last, so the connections end before what they read.
    QObject context_;
};

// The rows each spied signal named (a model index by its row), in order.
std::vector<std::vector<int>> rowsIn(const QSignalSpy& spy) {
    std::vector<std::vector<int>> rows;
    for (const auto& arguments : spy) {
        auto& named = rows.emplace_back();
        for (const auto& argument : arguments) {
            named.push_back(argument.canConvert<QModelIndex>() ? argument.toModelIndex().row()
                                                               : argument.toInt());
        }
    }
    return rows;
}

// A model holding `from`, its signals counted and replayed from then on.
struct WatchedModel {
    explicit WatchedModel(const std::vector<std::string>& from) {
        model.apply(rows(from));
        spy.emplace(model);
        replay.emplace(model);
    }
    ScanRowListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::optional<Signals> spy;
    std::optional<SignalReplay> replay;
};

}  // namespace

TEST(ScanRowListModel, ChangesArriveAsInsertionsRemovalsAndMovesNeverAsAReset) {
    struct Case {
        std::vector<std::string> from;
        std::vector<std::string> to;
        int inserted, removed, moved;
    };
    const std::vector<Case> cases = {
        // A filter that narrows: two runs leave.
        {{"a", "b", "c", "d", "e"}, {"b", "d"}, 0, 3, 0},
        // ... and widens again: the rows come back in three runs.
        {{"b", "d"}, {"a", "b", "c", "d", "e"}, 3, 0, 0},
        // A new sort order of a few rows.
        {{"a", "b", "c"}, {"c", "a", "b"}, 0, 0, 1},
        // Everything at once.
        {{"a", "b", "c", "d"}, {"d", "x", "b", "y"}, 2, 2, 1},
        {{}, {"a", "b"}, 1, 0, 0},
        {{"a", "b"}, {}, 0, 1, 0},
    };
    for (const auto& c : cases) {
        WatchedModel watched(c.from);
        watched.model.apply(rows(c.to));
        EXPECT_EQ(ids(watched.model), c.to);
        EXPECT_EQ(watched.replay->shown(), c.to);
        EXPECT_EQ(watched.spy->inserted.count(), c.inserted);
        EXPECT_EQ(watched.spy->removed.count(), c.removed);
        EXPECT_EQ(watched.spy->moved.count(), c.moved);
        EXPECT_EQ(watched.spy->reset.count(), 0);
        EXPECT_EQ(watched.spy->layout.count(), 0);
    }
}

// A filter over a long list removes and brings back hundreds of runs; the list
// reads right after each of them.
TEST(ScanRowListModel, HundredsOfRunsLeaveAndComeBackInPlace) {
    std::vector<std::string> all;
    std::vector<std::string> everyThird;
    for (int i = 0; i < 2000; ++i) {
        all.push_back("row" + std::to_string(i));
        if (i % 3 == 0) {
            everyThird.push_back(all.back());
        }
    }
    ScanRowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.apply(rows(all));
    Signals spy(model);
    model.apply(rows(everyThird));
    EXPECT_EQ(ids(model), everyThird);
    EXPECT_EQ(spy.removed.count(), 667);
    model.apply(rows(all));
    EXPECT_EQ(ids(model), all);
    EXPECT_EQ(spy.inserted.count(), 667);
    EXPECT_EQ(spy.moved.count() + spy.layout.count() + spy.reset.count(), 0);
}

TEST(ScanRowListModel, AReorderOfManyRowsIsOneLayoutChangeThatKeepsPersistentIndexes) {
    std::vector<std::string> forward;
    for (int i = 0; i < 500; ++i) {
        forward.push_back("row" + std::to_string(i));
    }
    std::vector<std::string> backward(forward.rbegin(), forward.rend());
    ScanRowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.apply(rows(forward));
    QPersistentModelIndex third(model.index(2));
    Signals spy(model);
    model.apply(rows(backward));
    EXPECT_EQ(ids(model), backward);
    EXPECT_EQ(spy.layout.count(), 1);
    EXPECT_EQ(spy.moved.count(), 0);
    EXPECT_EQ(spy.reset.count(), 0);
    EXPECT_EQ(third.row(), 497);
    EXPECT_EQ(third.data(ScanRowListModel::IdRole).toString(), QStringLiteral("row2"));
}

// A new list told by its changes: rows leave and come in runs, a row that
// leaves and comes back moves (or stays) and reports its change, and changes
// that do not fit the rows leave them as they are.
TEST(ScanRowListModel, ChangesToldAsRemovalsAndInsertionsReachTheNewList) {
    struct Case {
        std::vector<std::string> from;
        std::vector<std::size_t> removed;
        std::vector<std::pair<std::size_t, std::string>> inserted;
        std::vector<std::string> to;  // with `fits` false: unchanged
        int insertedRuns, removedRuns, moves, changedRuns;
        bool fits = true;
    };
    const std::vector<Case> cases = {
        {{"a", "b", "c", "d", "e"}, {1, 2, 4}, {}, {"a", "d"}, 0, 2, 0, 0},
        {{"a", "d"}, {}, {{1, "b"}, {2, "c"}, {4, "e"}}, {"a", "b", "c", "d", "e"}, 2, 0, 0, 0},
        {{}, {}, {{0, "a"}, {1, "b"}}, {"a", "b"}, 1, 0, 0, 0},
        {{"a", "b"}, {0, 1}, {}, {}, 0, 1, 0, 0},
        // Rows changed in place, two of them neighbours: one run of changes.
        {{"a", "b", "c", "d"}, {1, 2}, {{1, "b"}, {2, "c"}}, {"a", "b", "c", "d"}, 0, 0, 0, 1},
        // A changed row that moves to the front.
        {{"a", "b", "c"}, {2}, {{0, "c"}}, {"c", "a", "b"}, 0, 0, 1, 1},
        // Everything at once.
        {{"a", "b", "c", "d", "e"},
         {0, 2, 3},
         {{0, "y"}, {1, "z"}, {3, "d"}},
         {"y", "z", "b", "d", "e"},
         1,
         2,
         0,
         1},
        // Places out of order, past the end or repeated do not fit.
        {{"a", "b"}, {1, 0}, {}, {}, 0, 0, 0, 0, false},
        {{"a", "b"}, {2}, {}, {}, 0, 0, 0, 0, false},
        {{"a", "b"}, {}, {{3, "x"}}, {}, 0, 0, 0, 0, false},
        {{"a", "b"}, {}, {{1, "x"}, {1, "y"}}, {}, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        WatchedModel watched(c.from);
        ScanRowListModel& model = watched.model;
        const Signals& spy = *watched.spy;
        ScanRowListModel::Inserted inserted;
        for (const auto& [place, id] : c.inserted) {
            inserted.emplace_back(place, row(id, "2 KB"));
        }
        EXPECT_EQ(model.applyChanges(c.removed, std::move(inserted)), c.fits);
        const auto expected = c.fits ? c.to : c.from;
        EXPECT_EQ(ids(model), expected);
        EXPECT_EQ(watched.replay->shown(), expected);
        EXPECT_EQ(spy.inserted.count(), c.insertedRuns);
        EXPECT_EQ(spy.removed.count(), c.removedRuns);
        EXPECT_EQ(spy.moved.count(), c.moves);
        EXPECT_EQ(spy.changed.count(), c.changedRuns);
        EXPECT_EQ(spy.layout.count() + spy.reset.count(), 0);
        for (const auto& [place, id] : c.fits ? c.inserted : decltype(c.inserted){}) {
            EXPECT_EQ(model.data(model.index(static_cast<int>(place)),
                                 ScanRowListModel::FormattedSizeRole),
                      QStringLiteral("2 KB"))
                << id;
        }
    }
}

// Told by its changes, a list announces what it announces when handed the
// new list whole: on generated steps of rows gone, rebuilt (moved anywhere
// or kept in place) and new, two lists read alike and send the same signals.
TEST(ScanRowListModel, ChangesToldAnnounceWhatTheWholeListWould) {
    std::mt19937 random(7);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    WatchedModel byChanges({});
    WatchedModel whole({});
    int fresh = 0;
    int moves = 0;
    int layouts = 0;
    for (int step = 0; step < 60; ++step) {
        std::vector<ScanRowListModel::RowPointer> kept;
        std::vector<ScanRowListModel::RowPointer> coming;
        std::vector<std::size_t> removed;
        const auto& current = whole.model.rows();
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (chance(5)) {
                removed.push_back(i);  // gone
            } else if (chance(10)) {
                removed.push_back(i);
                coming.push_back(row(current[i]->id.toStdString(), std::to_string(step) + " KB"));
            } else {
                kept.push_back(current[i]);
            }
        }
        for (int added = std::uniform_int_distribution<int>(0, step < 20 ? 40 : 8)(random);
             added > 0; --added) {
            coming.push_back(row("new" + std::to_string(fresh++)));
        }
        // The rows that come go anywhere between the kept ones, in order.
        std::vector<ScanRowListModel::RowPointer> next = kept;
        for (auto& row : coming) {
            const auto at = std::uniform_int_distribution<std::size_t>(0, next.size())(random);
            next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), row);
        }
        ScanRowListModel::Inserted inserted;
        for (std::size_t place = 0; place < next.size(); ++place) {
            if (std::find(coming.begin(), coming.end(), next[place]) != coming.end()) {
                inserted.emplace_back(place, next[place]);
            }
        }
        for (WatchedModel* list : {&byChanges, &whole}) {
            for (auto* spied : {&list->spy->inserted, &list->spy->removed, &list->spy->moved,
                                &list->spy->changed, &list->spy->layout}) {
                spied->clear();
            }
        }
        ASSERT_TRUE(byChanges.model.applyChanges(removed, inserted));
        whole.model.apply(next);
        ASSERT_EQ(byChanges.model.rows(), next) << "step " << step;
        ASSERT_EQ(whole.model.rows(), next) << "step " << step;
        ASSERT_EQ(byChanges.replay->shown(), whole.replay->shown()) << "step " << step;
        const Signals& a = *byChanges.spy;
        const Signals& b = *whole.spy;
        for (const auto& [told, handed] :
             {std::pair{&a.inserted, &b.inserted}, std::pair{&a.removed, &b.removed},
              std::pair{&a.moved, &b.moved}, std::pair{&a.changed, &b.changed},
              std::pair{&a.layout, &b.layout}}) {
            ASSERT_EQ(rowsIn(*told), rowsIn(*handed)) << "step " << step;
        }
        moves += static_cast<int>(a.moved.count());
        layouts += static_cast<int>(a.layout.count());
    }
    // Both ways a rebuilt row moves were taken: alone, and among many.
    EXPECT_GT(moves, 0);
    EXPECT_GT(layouts, 0);
}

TEST(ScanRowListModel, OnlyRowsWhoseContentChangedReportIt) {
    ScanRowListModel model;
    model.apply(rows({"a", "b", "c"}));
    Signals spy(model);
    auto next = rows({"a", "b", "c"});
    next[1] = row("b", "2 KB");
    model.apply(next);
    ASSERT_EQ(spy.changed.count(), 1);
    EXPECT_EQ(spy.changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(spy.changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(model.data(model.index(1), ScanRowListModel::FormattedSizeRole).toString(),
              QStringLiteral("2 KB"));
    EXPECT_EQ(spy.inserted.count() + spy.removed.count() + spy.moved.count(), 0);
}

// A list that makes its rows when read: a row holding its id only is made
// whole the first time it is read and kept so; the rest stay as handed over.
// A new row of the same id (a new revision) is announced as changed, since
// what it will show is not known; a row the maker cannot make keeps its id.
TEST(ScanRowListModel, RowsHoldingTheirIDOnlyAreMadeWholeWhenFirstRead) {
    auto idOnly = [](const std::string& id) {
        auto item = std::make_shared<ScanRowItem>();
        item->id = QString::fromStdString(id);
        item->isIDOnly = true;
        return ScanRowListModel::RowPointer(item);
    };
    ScanRowListModel model;
    std::map<QString, ScanRowListModel::RowPointer> whole{{"a", row("a", "1 KB")},
                                                          {"b", row("b", "2 KB")}};
    std::vector<QString> made;
    model.makeRowsWith([&](const ScanRowItem& item) -> ScanRowListModel::RowPointer {
        made.push_back(item.id);
        const auto found = whole.find(item.id);
        return found == whole.end() ? nullptr : found->second;
    });
    model.apply({idOnly("a"), idOnly("b"), idOnly("c")});
    EXPECT_EQ(model.indexOf("b"), 1);
    EXPECT_TRUE(made.empty());

    EXPECT_EQ(model.data(model.index(1), ScanRowListModel::FormattedSizeRole).toString(),
              QStringLiteral("2 KB"));
    EXPECT_EQ(model.data(model.index(1), ScanRowListModel::TitleRole).toString(),
              QStringLiteral("b"));
    EXPECT_EQ(made, std::vector<QString>{"b"});
    EXPECT_EQ(model.rows()[1], whole["b"]);
    EXPECT_TRUE(model.rows()[0]->isIDOnly);

    // Unknown to the maker: it keeps its id, and is asked again next time.
    EXPECT_EQ(model.data(model.index(2), ScanRowListModel::IdRole).toString(), QStringLiteral("c"));
    EXPECT_EQ(model.data(model.index(2), ScanRowListModel::TitleRole).toString(), QString());
    EXPECT_TRUE(model.rows()[2]->isIDOnly);

    // "b" at a new revision, "a" handed over as it was.
    Signals spy(model);
    const auto a = model.rows()[0];
    model.apply({a, idOnly("b"), model.rows()[2]});
    ASSERT_EQ(spy.changed.count(), 1);
    EXPECT_EQ(spy.changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(spy.inserted.count() + spy.removed.count() + spy.moved.count(), 0);
    whole["b"] = row("b", "3 KB");
    EXPECT_EQ(model.data(model.index(1), ScanRowListModel::FormattedSizeRole).toString(),
              QStringLiteral("3 KB"));
    EXPECT_EQ(made, (std::vector<QString>{"b", "c", "c", "b"}));
}

// A list view model hands over the rows it built before (found by pointer)
// mixed with rows built anew for the same id (found by id): on generated
// steps of filters, reorders and rebuilt rows, the list reads as handed over,
// and only rows whose id came or went are inserted or removed.
TEST(ScanRowListModel, SharedAndRebuiltRowsReachTheNewListOnGeneratedSteps) {
    std::vector<ScanRowListModel::RowPointer> pool;
    for (int i = 0; i < 300; ++i) {
        pool.push_back(row("row" + std::to_string(i)));
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ScanRowListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        std::set<QString> shownIDs;
        for (int step = 0; step < 30; ++step) {
            // A subset of the pool, in the pool's order, reversed or shuffled
            // (a few or many rows out of place), some rows rebuilt.
            std::vector<ScanRowListModel::RowPointer> next;
            const auto keep = std::uniform_int_distribution<int>(20, 100)(random);
            for (auto& pooled : pool) {
                if (std::uniform_int_distribution<int>(0, 99)(random) < keep) {
                    if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
                        pooled = row(pooled->id.toStdString(), std::to_string(step) + " KB");
                    }
                    next.push_back(pooled);
                }
            }
            switch (step % 3) {
                case 1:
                    std::reverse(next.begin(), next.end());
                    break;
                case 2:
                    std::swap(next.front(), next.back());
                    break;
                default:
                    break;
            }
            std::vector<std::string> expected;
            std::set<QString> nextIDs;
            for (const auto& item : next) {
                expected.push_back(item->id.toStdString());
                nextIDs.insert(item->id);
            }
            int cameOrWent = 0;
            for (const auto& id : nextIDs) {
                cameOrWent += shownIDs.count(id) == 0 ? 1 : 0;
            }
            for (const auto& id : shownIDs) {
                cameOrWent += nextIDs.count(id) == 0 ? 1 : 0;
            }
            Signals spy(model);
            const SignalReplay replay(model);
            model.apply(next);
            ASSERT_EQ(ids(model), expected);
            ASSERT_EQ(replay.shown(), expected);
            for (std::size_t i = 0; i < next.size(); ++i) {
                ASSERT_EQ(*model.rows()[i], *next[i]);
            }
            int insertedOrRemoved = 0;
            for (const auto* spied : {&spy.inserted, &spy.removed}) {
                for (const auto& arguments : *spied) {
                    insertedOrRemoved += arguments[2].toInt() - arguments[1].toInt() + 1;
                }
            }
            EXPECT_EQ(insertedOrRemoved, cameOrWent);
            shownIDs = nextIDs;
        }
    }
}

// A list of the rows shown before, in a new order or subset, is matched by the
// shared rows alone; a row built anew then leaves and comes back, and the list
// still reads as handed over.
TEST(ScanRowListModel, MatchingByRowOnlyKeepsSharedRowsAndReplacesRebuiltOnes) {
    struct Case {
        ScanRowListModel::Match match;
        int inserted, removed, changed;
    };
    for (const auto& c : {Case{ScanRowListModel::Match::rowThenID, 0, 0, 1},
                          Case{ScanRowListModel::Match::rowOnly, 1, 1, 0}}) {
        ScanRowListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        auto shown = rows({"a", "b", "c", "d"});
        model.apply(shown);
        Signals spy(model);
        const SignalReplay replay(model);
        // "c" dropped, "b" rebuilt, "d" moved up.
        const std::vector<ScanRowListModel::RowPointer> next = {shown[3], shown[0],
                                                                row("b", "9 KB")};
        model.apply(next, c.match);
        EXPECT_EQ(ids(model), (std::vector<std::string>{"d", "a", "b"}));
        EXPECT_EQ(replay.shown(), ids(model));
        EXPECT_EQ(model.data(model.index(2), ScanRowListModel::FormattedSizeRole).toString(),
                  QStringLiteral("9 KB"));
        auto span = [](const QSignalSpy& spied) {
            int rows = 0;
            for (const auto& arguments : spied) {
                rows += arguments[2].toInt() - arguments[1].toInt() + 1;
            }
            return rows;
        };
        EXPECT_EQ(span(spy.inserted), c.inserted);
        EXPECT_EQ(span(spy.removed), c.removed + 1);  // "c" leaves either way
        EXPECT_EQ(spy.changed.count(), c.changed);
        EXPECT_EQ(spy.reset.count(), 0);
    }
}
