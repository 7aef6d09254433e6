#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlo {

// A hash table (a `std::unordered_map` or `std::unordered_set`) that grows
// without one long pause. A standard table relinks every entry the moment it
// outgrows its buckets: at a hundred thousand entries that is tens of
// milliseconds in a single insert. Here, when the table is about to outgrow
// them, its entries stay where they are and a table with twice the room takes
// the new ones; each later insert moves a few entries across (nodes are
// relinked, not copied), so the old table is empty long before the new one
// fills. A key lives in one of the two tables only.
template <class Table>
class GradualRehashTable {
  public:
    using key_type = typename Table::key_type;
    using value_type = typename Table::value_type;
    // A map's entries can be changed in place; a set's cannot.
    using Entry = std::remove_reference_t<decltype(*std::declval<typename Table::iterator>())>;

    std::size_t size() const { return current_.size() + draining_.size(); }
    bool empty() const { return size() == 0; }
    // How many entries still wait in the outgrown table.
    std::size_t drainingCount() const { return draining_.size(); }

    void clear() {
        current_.clear();
        draining_.clear();
        spare_.clear();
    }

    // The entry for `key` (the key itself for a set, the pair for a map), or
    // nothing.
    const value_type* find(const key_type& key) const {
        return const_cast<GradualRehashTable*>(this)->find(key);
    }
    Entry* find(const key_type& key) {
        if (auto at = current_.find(key); at != current_.end()) {
            return &*at;
        }
        if (auto at = draining_.find(key); at != draining_.end()) {
            return &*at;
        }
        return nullptr;
    }
    bool contains(const key_type& key) const { return find(key) != nullptr; }

    // Erases every entry `erased` answers true for; it may also change the
    // entries it is shown.
    template <class Predicate>
    void eraseIf(Predicate erased) {
        for (Table* table : {&current_, &draining_}) {
            for (auto at = table->begin(); at != table->end();) {
                at = erased(*at) ? table->erase(at) : std::next(at);
            }
        }
    }

    // Adds `key` (with `args` making its value, for a map) unless it is there;
    // the entry, and whether it was added.
    template <class... Args>
    std::pair<Entry*, bool> tryEmplace(const key_type& key, Args&&... args) {
        if (auto* there = takeAcross(key)) {
            return {there, false};
        }
        makeRoom();
        if (!spare_.empty()) {
            if constexpr (std::is_same_v<key_type, value_type>) {
                auto node = takeSpare();
                node.value() = key;
                return {&*current_.insert(std::move(node)).position, true};
            } else if constexpr (sizeof...(Args) == 1) {
                auto node = takeSpare();
                node.key() = key;
                node.mapped() = (std::forward<Args>(args), ...);
                return {&*current_.insert(std::move(node)).position, true};
            }
        }
        if constexpr (std::is_same_v<key_type, value_type>) {
            return {&*current_.insert(key).first, true};
        } else {
            return {&*current_.try_emplace(key, std::forward<Args>(args)...).first, true};
        }
    }

    // Adds the entry `node` holds unless its key is there already: the entry
    // moves in without a copy.
    void tryInsert(typename Table::node_type node) {
        if (node.empty() || contains(keyOf(node))) {
            return;
        }
        makeRoom();
        current_.insert(std::move(node));
    }

    // A map's entry for `key` set to `value`, added when it is not there.
    template <class Value>
    Entry& insertOrAssign(const key_type& key, Value&& value) {
        auto [entry, added] = tryEmplace(key, std::forward<Value>(value));
        if (!added) {
            // Not added: the value was left as it was given.
            entry->second = std::forward<Value>(value);
        }
        return *entry;
    }

    // Starts growing now when `adding` more entries would outgrow the
    // buckets: the new buckets (zeroed, so every page of them is touched) are
    // taken in a step of their own rather than by the insert that outgrows
    // them. Tells whether it started.
    bool makeRoomFor(std::size_t adding) {
        if (!draining_.empty() || !outgrows(adding)) {
            return false;
        }
        startGrowing();
        return true;
    }

    // Its storage is kept for a later key: a row forgotten and remembered
    // again in one step costs no allocation.
    void erase(const key_type& key) {
        auto node = current_.extract(key);
        if (node.empty()) {
            node = draining_.extract(key);
        }
        if (!node.empty() && spare_.size() < kSpareEntries) {
            spare_.push_back(std::move(node));
        }
    }

  private:
    // Entries moved across for each insert: with twice the room and two moves
    // an insert, the old table is empty when the new one is three-quarters of
    // the way to its own limit.
    static constexpr std::size_t kMovesPerInsert = 2;
    // Below this a table relinks itself quickly enough.
    static constexpr std::size_t kSmallestGradualTable = 4096;
    // Erased entries kept for reuse: about what one step forgets and adds.
    static constexpr std::size_t kSpareEntries = 1024;

    static const key_type& keyOf(const typename Table::node_type& node) {
        if constexpr (std::is_same_v<key_type, value_type>) {
            return node.value();
        } else {
            return node.key();
        }
    }
    typename Table::node_type takeSpare() {
        auto node = std::move(spare_.back());
        spare_.pop_back();
        return node;
    }

    // `key`'s entry, moved into the current table if it waited in the old
    // one; nothing when it is in neither.
    Entry* takeAcross(const key_type& key) {
        if (auto at = current_.find(key); at != current_.end()) {
            return &*at;
        }
        auto node = draining_.extract(key);
        if (node.empty()) {
            return nullptr;
        }
        return &*current_.insert(std::move(node)).position;
    }

    // Whether `adding` more entries would outgrow the buckets of a table
    // large enough to grow gradually.
    bool outgrows(std::size_t adding) const {
        const auto limit =
            static_cast<double>(current_.bucket_count()) * current_.max_load_factor();
        return current_.size() >= kSmallestGradualTable &&
               static_cast<double>(current_.size() + adding) > limit;
    }
    void startGrowing() {
        draining_ = std::move(current_);
        current_ = Table();
        current_.max_load_factor(draining_.max_load_factor());
        current_.reserve(2 * draining_.size());
    }
    void makeRoom() {
        if (draining_.empty()) {
            if (!outgrows(1)) {
                return;
            }
            startGrowing();
        }
        for (std::size_t moved = 0; moved < kMovesPerInsert && !draining_.empty(); ++moved) {
            current_.insert(draining_.extract(draining_.begin()));
        }
    }

    Table current_;
    Table draining_;
    std::vector<typename Table::node_type> spare_;
};

}  // namespace vorlo
