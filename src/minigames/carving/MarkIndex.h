// The carving's judges of the player's marks: a sorted index of boxes that finds the stored boxes
// a box overlaps (one per instrument, the marks as 1 × 1 boxes), and the maximum matching by
// augmenting paths that pairs the original's marks with the player's. Both are small and live
// with the carving game alone.
#pragma once

#include "zorva/math/Box2.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zorva::carving {

class MarkIndex {
public:
    using Box = math::Box2<int>;

    // Ordered by row, then x.
    struct Key {
        std::int64_t row = 0; // the box's min y / row height, truncated
        std::int64_t x = 0;   // the box's min x
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Key key;
        int number = 0; // the caller's
        Box box;
    };

    // A row height below 1 is taken as 1: rows are divided by it.
    explicit MarkIndex(int row_height);

    // Boxes with equal keys are all kept.
    void insert(const Box& box, int number);
    std::size_t size() const { return m_entries.size(); }
    // Appends, in key order, every stored box that overlaps the box with a positive area; a box
    // that only touches it is not taken.
    void query(const Box& box, std::vector<Entry>& result) const;

    int row_height() const { return m_row_height; }
    // The largest width and height inserted so far; 0 while empty.
    int max_width() const { return m_max_width; }
    int max_height() const { return m_max_height; }

private:
    std::int64_t row_of_(std::int64_t y) const { return y / m_row_height; }

    std::multimap<Key, Entry> m_entries;
    int m_row_height;
    int m_max_width = 0;
    int m_max_height = 0;
};

// Kuhn's maximum matching over n vertices, run at construction. The graph holds the edge from a
// to b at bit a + b × n; the carving builds it symmetric between the original's marks (0 to
// m − 1) and the player's (m to 2m − 1) and asks whether count reaches m.
class MarkMatching {
public:
    // Bits beyond the graph's end are no edges.
    MarkMatching(std::vector<bool> graph, int n);

    int count() const { return m_count; }
    // The vertex matched with v; -1 when none.
    int mate(int v) const { return m_mate[static_cast<std::size_t>(v)]; }

private:
    bool joined_(int a, int b) const;
    bool augment_(int v);

    std::vector<bool> m_graph;
    int m_n;
    std::vector<bool> m_visited; // in the current augmenting search
    std::vector<int> m_mate;     // by vertex; -1 when unmatched
    int m_count = 0;             // the size of the matching found
};

} // namespace zorva::carving
