#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "core/Caches/CacheItem.hpp"

namespace vorlo {

// The App Caches rows in their order, read-only. Each row is held once, in a
// place of its own, and shared by every list that holds it: putting rows in
// order, or a list into another, moves small handles and never a row.
class CacheRowList {
  public:
    using Handle = std::shared_ptr<const CacheItem>;
    using Handles = std::vector<Handle>;

    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = CacheItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const CacheItem*;
        using reference = const CacheItem&;

        const_iterator() = default;
        explicit const_iterator(Handles::const_iterator at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.at_ - b.at_;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;
        friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

      private:
        Handles::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = CacheItem;
    using size_type = std::size_t;

    CacheRowList() = default;
    // Each row copied into a place of its own: for lists made whole (tests,
    // restored rows, edits of a few rows), not for a scan's flushes.
    CacheRowList(const std::vector<CacheItem>& rows);  // NOLINT(google-explicit-constructor)
    CacheRowList(std::vector<CacheItem>&& rows);       // NOLINT(google-explicit-constructor)
    explicit CacheRowList(Handles handles) : handles_(std::move(handles)) {}

    std::size_t size() const { return handles_.size(); }
    bool empty() const { return handles_.empty(); }
    const CacheItem& operator[](std::size_t index) const { return *handles_[index]; }
    const CacheItem& front() const { return *handles_.front(); }
    const CacheItem& back() const { return *handles_.back(); }
    const_iterator begin() const { return const_iterator(handles_.begin()); }
    const_iterator end() const { return const_iterator(handles_.end()); }

    const Handles& handles() const { return handles_; }
    Handles& handles() { return handles_; }
    // A copy of every row.
    std::vector<CacheItem> items() const;
    // The same rows with the one at `index` replaced.
    CacheRowList replacing(std::size_t index, CacheItem row) const;
    // The rows trimmed to the locations `keep` accepts, rows left without any
    // dropped; a row that keeps every location keeps its place, uncopied.
    CacheRowList keepingLocations(const std::function<bool(const CacheLocation&)>& keep) const;

    // Row by row, over every field.
    friend bool operator==(const CacheRowList& a, const CacheRowList& b);

  private:
    Handles handles_;
};

}  // namespace vorlo
