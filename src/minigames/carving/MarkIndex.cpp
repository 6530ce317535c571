#include "minigames/carving/MarkIndex.h"

#include <algorithm>
#include <utility>

namespace zorva::carving {

MarkIndex::MarkIndex(int row_height) : m_row_height(std::max(row_height, 1)) {}

void MarkIndex::insert(const Box& box, int number) {
    m_max_width = std::max(m_max_width, box.right - box.left);
    m_max_height = std::max(m_max_height, box.bottom - box.top);
    const Key key{row_of_(box.top), box.left};
    m_entries.emplace(key, Entry{key, number, box});
}

// A stored box overlapping the query starts no further left than max_width before it and no
// further up than max_height above it: the walk visits only that band of rows, and within a row
// skips ahead to the band's left edge and leaves the row past the query's right edge.
void MarkIndex::query(const Box& q, std::vector<Entry>& result) const {
    const std::int64_t search_left = std::int64_t{q.left} - m_max_width;
    const std::int64_t search_top = std::int64_t{q.top} - m_max_height;
    const std::int64_t last_row = row_of_(q.bottom);
    auto it = m_entries.lower_bound(Key{row_of_(search_top), search_left});
    while (it != m_entries.end()) {
        const Key& key = it->first;
        if (key.row > last_row)
            break;
        if (key.x < search_left) {
            it = m_entries.lower_bound(Key{key.row, search_left});
        } else if (key.x < q.right) {
            const Box& box = it->second.box;
            if (q.left < box.right && q.top < box.bottom && box.top < q.bottom)
                result.push_back(it->second);
            ++it;
        } else {
            it = m_entries.lower_bound(Key{key.row + 1, search_left});
        }
    }
}

MarkMatching::MarkMatching(std::vector<bool> graph, int n)
    : m_graph(std::move(graph)), m_n(std::max(n, 0)),
      m_visited(static_cast<std::size_t>(m_n), false), m_mate(static_cast<std::size_t>(m_n), -1) {
    for (int i = 0; i < m_n; ++i) {
        if (m_mate[static_cast<std::size_t>(i)] != -1)
            continue;
        std::fill(m_visited.begin(), m_visited.end(), false);
        if (augment_(i))
            ++m_count;
    }
}

bool MarkMatching::joined_(int a, int b) const {
    const std::size_t bit = static_cast<std::size_t>(a) + static_cast<std::size_t>(b) * m_n;
    return bit < m_graph.size() && m_graph[bit];
}

bool MarkMatching::augment_(int v) {
    m_visited[static_cast<std::size_t>(v)] = true;
    for (int j = 0; j < m_n; ++j) {
        if (m_visited[static_cast<std::size_t>(j)] || !joined_(v, j))
            continue;
        const int mate = m_mate[static_cast<std::size_t>(j)];
        if (mate == -1 || (!m_visited[static_cast<std::size_t>(mate)] && augment_(mate))) {
            m_mate[static_cast<std::size_t>(j)] = v;
            m_mate[static_cast<std::size_t>(v)] = j;
            return true;
        }
    }
    return false;
}

} // namespace zorva::carving
