#include "lib/matching/maximum_bipartite_matching.h"

#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <limits>

namespace zorva::game::lib::maximum_bipartite_matching {

namespace {

// Above every search stamp: an x marked so is never pushed. The spare x carries it for good.
constexpr unsigned k_dead = std::numeric_limits<unsigned>::max();

// The row strides with a scan the compiler lays out in full; longer lists use the offsets.
int row_stride(std::size_t longest, std::size_t entries, std::size_t x_number) {
    int stride = 0;
    for (int fixed : {4, 8, 16})
        if (longest <= static_cast<std::size_t>(fixed)) {
            stride = fixed;
            break;
        }
    // Padding may at most double the array.
    if (static_cast<std::size_t>(stride) * x_number > 2 * (entries + x_number))
        stride = 0;
    return stride;
}

} // namespace

void Matching::set_graph(std::shared_ptr<Graph> graph) {
    m_graph = std::move(graph);
    m_matching_size = 0;
    if (!m_graph)
        return;
    const auto x_number = static_cast<std::size_t>(std::max(m_graph->x_nodes_number, 0));
    const auto y_number = static_cast<std::size_t>(std::max(m_graph->y_nodes_number, 0));
    m_stack.assign(x_number + 1, Entry{0, 0});
    m_links.assign(x_number, -1);
    m_reached.assign(x_number, 0);
    m_visits.assign(x_number + 1, 0);
    m_visits[x_number] = k_dead;
    m_visit = 0;
    m_any_dead = false;
    if (m_x_match.size() < x_number)
        m_x_match.resize(x_number, -1);
    if (m_y_match.size() < y_number + 1)
        m_y_match.resize(y_number + 1, -1);
    m_y_match[y_number] = static_cast<int>(x_number);

    const auto list = [&](std::size_t x) -> const std::vector<int>* {
        return x < m_graph->adjacency.size() ? &m_graph->adjacency[x] : nullptr;
    };
    std::size_t longest = 0;
    std::size_t entries = 0;
    for (std::size_t x = 0; x < x_number; ++x)
        if (const std::vector<int>* ys = list(x)) {
            longest = std::max(longest, ys->size());
            entries += ys->size();
        }
    m_stride = row_stride(longest, entries, x_number);
    m_first.assign(1, 0);
    m_ys.clear();
    if (m_stride > 0) {
        const auto stride = static_cast<std::size_t>(m_stride);
        m_ys.assign(stride * x_number, static_cast<int>(y_number));
        for (std::size_t x = 0; x < x_number; ++x)
            if (const std::vector<int>* ys = list(x))
                std::copy(ys->begin(), ys->end(),
                          m_ys.begin() +
                              static_cast<std::ptrdiff_t>(stride * (x + 1) - ys->size()));
        return;
    }
    m_ys.reserve(entries);
    for (std::size_t x = 0; x < x_number; ++x) {
        if (const std::vector<int>* ys = list(x))
            m_ys.insert(m_ys.end(), ys->begin(), ys->end());
        m_first.push_back(static_cast<int>(m_ys.size()));
    }
}

void Matching::run() {
    ZORVA_EXPECT_MSG(m_graph, "m.graph");
    if (!m_graph)
        return;
    for (int x = 0; x < m_graph->x_nodes_number; ++x)
        find_augmenting_path(x);
}

bool Matching::valid_x_(int x) const {
    const bool valid = m_graph && x >= 0 && x < m_graph->x_nodes_number;
    ZORVA_EXPECT_MSG(valid, "x_node_index < m.graph->x_nodes_number");
    return valid;
}

void Matching::new_visit_() {
    if (++m_visit == k_dead) { // wrapped: old marks could read as current
        for (unsigned& visit : m_visits)
            if (visit != k_dead)
                visit = 0;
        m_visit = 1;
    }
}

template <int Stride>
void Matching::search_(int a, int& last_x, int& last_y) {
    Entry* stack = m_stack.data();
    std::size_t top = 0;
    stack[top++] = Entry{a, a};
    unsigned* visits = m_visits.data();
    int* links = m_links.data();
    int* reached = m_reached.data();
    std::size_t reached_count = 0;
    const int* y_match = m_y_match.data();
    const int* first = m_first.data();
    const int* ys = m_ys.data();
    const unsigned visit = m_visit;
    visits[a] = visit;
    while (top > 0) {
        const Entry entry = stack[--top];
        const int x = entry.x;
        links[x] = entry.parent;
        reached[reached_count++] = x;
        const int* row = Stride > 0 ? ys + static_cast<std::ptrdiff_t>(x) * Stride : ys + first[x];
        const int length = Stride > 0 ? Stride : first[x + 1] - first[x];
        for (int i = length; i-- > 0;) {
            const int y = row[i];
            const int x2 = y_match[y];
            if (x2 < 0) {
                last_x = x;
                last_y = y;
                break;
            }
            // Written every time, taken only for an x not reached yet: an unpredictable branch
            // per entry would cost more than the store.
            const bool unreached = visits[x2] < visit;
            visits[x2] = std::max(visits[x2], visit);
            stack[top] = Entry{x2, x};
            top += unreached;
        }
    }
    if (last_x < 0 && last_y < 0)
        mark_dead_(reached_count);
}

void Matching::mark_dead_(std::size_t reached) {
    for (std::size_t i = 0; i < reached; ++i)
        m_visits[static_cast<std::size_t>(m_reached[i])] = k_dead;
    m_any_dead = true;
}

void Matching::revive_dead_() {
    if (!m_any_dead)
        return;
    const std::size_t x_number = m_visits.size() - 1;
    for (std::size_t x = 0; x < x_number; ++x)
        if (m_visits[x] == k_dead)
            m_visits[x] = 0;
    m_any_dead = false;
}

bool Matching::find_augmenting_path(int a) {
    if (!valid_x_(a))
        return false;
    // A dead start would search its closed set and find nothing, changing nothing.
    if (m_visits[static_cast<std::size_t>(a)] == k_dead)
        return false;
    new_visit_();
    int last_x = -1;
    int last_y = -1;
    switch (m_stride) {
    case 4:
        search_<4>(a, last_x, last_y);
        break;
    case 8:
        search_<8>(a, last_x, last_y);
        break;
    case 16:
        search_<16>(a, last_x, last_y);
        break;
    default:
        search_<0>(a, last_x, last_y);
        break;
    }
    if (last_x < 0 || last_y < 0) {
        ZORVA_EXPECT_MSG((last_x >= 0) == (last_y >= 0),
                         "(x_node_last_index >= 0) == (y_node_last_index >= 0)");
        return false;
    }
    ++m_matching_size;
    int x = last_x;
    int y = last_y;
    while (x != a) {
        const int px = m_links[static_cast<std::size_t>(x)];
        const int py = m_x_match[static_cast<std::size_t>(x)];
        m_x_match[static_cast<std::size_t>(x)] = y;
        // A path can only run through a free x when a y still names a partner that was
        // released after being matched twice; its missing y must not be written.
        if (y >= 0)
            m_y_match[static_cast<std::size_t>(y)] = x;
        x = px;
        y = py;
    }
    m_x_match[static_cast<std::size_t>(a)] = y;
    if (y >= 0)
        m_y_match[static_cast<std::size_t>(y)] = a;
    return true;
}

bool Matching::is_x_node_in_use(int x) const {
    return x >= 0 && static_cast<std::size_t>(x) < m_x_match.size() &&
           m_x_match[static_cast<std::size_t>(x)] >= 0;
}

void Matching::release_x_node(int x) {
    if (!is_x_node_in_use(x))
        return;
    int& y = m_x_match[static_cast<std::size_t>(x)];
    m_y_match[static_cast<std::size_t>(y)] = -1;
    y = -1;
    // A freed y may be within reach of the dead.
    revive_dead_();
    ZORVA_EXPECT_MSG(m_matching_size > 0, "m.matching_size > 0");
    if (m_matching_size > 0)
        --m_matching_size;
}

std::vector<int> Matching::reachable_x_nodes(int s) {
    std::vector<int> result;
    if (!valid_x_(s))
        return result;
    const int x_number = m_graph->x_nodes_number;
    result.reserve(static_cast<std::size_t>(x_number));
    new_visit_();
    // Every x is listed, the dead too; a dead mark overwritten here only costs later searches
    // the shortcut.
    Entry* stack = m_stack.data();
    std::size_t top = 0;
    stack[top++] = Entry{s, s};
    m_visits[static_cast<std::size_t>(s)] = m_visit;
    while (top > 0) {
        const int x = stack[--top].x;
        const int* row = m_stride > 0 ? m_ys.data() + static_cast<std::ptrdiff_t>(x) * m_stride
                                      : m_ys.data() + m_first[static_cast<std::size_t>(x)];
        const int length = m_stride > 0 ? m_stride
                                        : m_first[static_cast<std::size_t>(x) + 1] -
                                              m_first[static_cast<std::size_t>(x)];
        for (int i = length; i-- > 0;) {
            const int x2 = m_y_match[static_cast<std::size_t>(row[i])];
            if (x2 >= 0 && x2 < x_number && m_visits[static_cast<std::size_t>(x2)] != m_visit) {
                result.push_back(x2);
                m_visits[static_cast<std::size_t>(x2)] = m_visit;
                stack[top++] = Entry{x2, x};
            }
        }
    }
    return result;
}

} // namespace zorva::game::lib::maximum_bipartite_matching
