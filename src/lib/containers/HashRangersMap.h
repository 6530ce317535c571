// A spatial index of axis-aligned boxes that answers which stored boxes intersect a query box.
// The object map keeps one per window and plane and rebuilds it every game step. Boxes are split
// into size classes by height, so small boxes are not scanned as if they were big; inside a
// class they are hashed into rows by their top edge and sorted by their left edge.
#pragma once

#include "zorva/math/Box2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

namespace zorva::game::lib {

template <class K, class V>
class HashRangersMap {
public:
    using Box = math::Box2<K>;

    // Row first, then the left edge.
    struct Key {
        std::int32_t row = 0;
        K x0{};
    };
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const {
            return a.row < b.row || (a.row == b.row && a.x0 < b.x0);
        }
    };
    struct Entry {
        V value;
        Box box;
    };
    using Entries = std::multimap<Key, Entry, KeyLess>;

    struct SizeClass {
        Entries entries;
        K row_height = 1;      // height of one hash row
        K greatest_width = 0;  // of any box ever inserted; never shrinks
        K greatest_height = 0; // likewise
    };
    using Classes = std::map<K, SizeClass>;

    // Names one entry until it is erased.
    using Handle = typename Entries::iterator;

    explicit HashRangersMap(K base_size) : m_base_size(base_size) {}

    // A new entry after those of an equal key; never merged.
    Handle insert(const Box& box, V value) {
        SizeClass& size_class = m_classes[class_size(box.bottom - box.top)];
        size_class.greatest_width = std::max(size_class.greatest_width, box.right - box.left);
        size_class.greatest_height = std::max(size_class.greatest_height, box.bottom - box.top);
        Key key{row_(box.top / size_class.row_height), box.left};
        return size_class.entries.insert({key, Entry{std::move(value), box}});
    }

    // The handle must come from insert of this index and not be erased yet. The class keeps
    // its greatest extents.
    void erase(Handle handle) {
        const Box& box = handle->second.box;
        m_classes.find(class_size(box.bottom - box.top))->second.entries.erase(handle);
    }

    // The same as erasing the entry and inserting (box, value) into target (this index or
    // another), but the entry's memory moves along instead of being freed and allocated again.
    Handle reinsert(Handle handle, HashRangersMap& target, const Box& box, V value) {
        const Box& old = handle->second.box;
        auto node =
            m_classes.find(class_size(old.bottom - old.top))->second.entries.extract(handle);
        SizeClass& size_class = target.m_classes[target.class_size(box.bottom - box.top)];
        size_class.greatest_width = std::max(size_class.greatest_width, box.right - box.left);
        size_class.greatest_height = std::max(size_class.greatest_height, box.bottom - box.top);
        node.key() = Key{row_(box.top / size_class.row_height), box.left};
        node.mapped() = Entry{std::move(value), box};
        return size_class.entries.insert(std::move(node));
    }

    // Calls visitor(entry) once for every entry whose box intersects the query, classes by
    // ascending size and each in key order; touching boxes do not intersect. The visitor must
    // not change the index.
    template <class Visitor>
    void visit_intersecting(const Box& q, Visitor&& visitor) const {
        for (const auto& [size, size_class] : m_classes) {
            const Entries& entries = size_class.entries;
            // A box filed above or left of the query may still reach into it by the class's
            // greatest extents.
            K xs = q.left - size_class.greatest_width;
            K ys = q.top - size_class.greatest_height;
            std::int32_t last_row = row_(q.bottom / size_class.row_height);
            auto it = entries.lower_bound({row_(ys / size_class.row_height), xs});
            int stepped = 0; // entries stepped over since the last candidate or search
            while (it != entries.end()) {
                const Key& key = it->first;
                if (key.row > last_row)
                    break;
                const bool left_of_query = xs > key.x0;
                if (left_of_query || key.x0 >= q.right) {
                    // Where rows hold a few boxes each, stepping over the unwanted ones costs
                    // less than a search from the root; after a handful the search pays. Both
                    // pass over the same entries, so the visits are the same.
                    if (++stepped <= k_steps_before_search) {
                        ++it;
                        continue;
                    }
                    stepped = 0;
                    if (left_of_query) {
                        it = entries.lower_bound({key.row, xs});
                        continue;
                    }
                    if (key.row == std::numeric_limits<std::int32_t>::max())
                        break;
                    it = entries.lower_bound({key.row + 1, xs});
                    continue;
                }
                stepped = 0;
                const Entry& entry = it->second;
                ++it;
                if (q.left < entry.box.right && q.top < entry.box.bottom &&
                    q.bottom > entry.box.top)
                    visitor(entry);
            }
        }
    }

    // The class of a box of that height: the base size doubled until it holds the height.
    K class_size(K height) const {
        K size = m_base_size;
        while (height > size && size > 0)
            size *= 2;
        return size;
    }

    const Classes& classes() const { return m_classes; }

private:
    // About the nodes a search from the root of a few thousand entries passes.
    static constexpr int k_steps_before_search = 8;

    // Truncated toward zero, held within the row range (NaN gives row 0).
    static std::int32_t row_(K value) {
        constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
        constexpr auto highest = std::numeric_limits<std::int32_t>::max();
        if (!(value == value))
            return 0;
        if (value <= static_cast<K>(lowest))
            return lowest;
        if (value >= static_cast<K>(highest))
            return highest;
        return static_cast<std::int32_t>(value);
    }

    K m_base_size;     // the smallest size class
    Classes m_classes; // by ascending size; created on first use, never removed
};

} // namespace zorva::game::lib
