#include "lib/matching/maximum_bipartite_matching.h"

#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::lib::maximum_bipartite_matching {

void Matching::set_graph(std::shared_ptr<Graph> graph) {
    m_graph = std::move(graph);
    m_matching_size = 0;
    if (!m_graph)
        return;
    const auto x_number = static_cast<std::size_t>(std::max(m_graph->x_nodes_number, 0));
    const auto y_number = static_cast<std::size_t>(std::max(m_graph->y_nodes_number, 0));
    m_stack.assign(x_number, 0);
    m_links.assign(x_number, -1);
    m_visits.assign(x_number, 0);
    m_visit = 0;
    if (m_x_match.size() < x_number)
        m_x_match.resize(x_number, -1);
    if (m_y_match.size() < y_number)
        m_y_match.resize(y_number, -1);
    m_first.assign(1, 0);
    m_ys.clear();
    for (std::size_t x = 0; x < x_number; ++x) {
        if (x < m_graph->adjacency.size())
            m_ys.insert(m_ys.end(), m_graph->adjacency[x].begin(), m_graph->adjacency[x].end());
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
    if (++m_visit == 0) { // wrapped: old marks could read as current
        std::fill(m_visits.begin(), m_visits.end(), 0u);
        m_visit = 1;
    }
}

bool Matching::find_augmenting_path(int a) {
    if (!valid_x_(a))
        return false;
    new_visit_();
    // The stack never holds an x twice: a raw top index spares the capacity checks.
    int* stack = m_stack.data();
    std::size_t top = 0;
    stack[top++] = a;
    unsigned* visits = m_visits.data();
    int* links = m_links.data();
    const int* y_match = m_y_match.data();
    const int* first = m_first.data();
    const int* ys = m_ys.data();
    const unsigned visit = m_visit;
    visits[a] = visit;
    links[a] = a;
    int last_x = -1;
    int last_y = -1;
    while (top > 0) {
        const int x = stack[--top];
        const int begin = first[x];
        for (int i = first[x + 1]; i-- > begin;) {
            const int y = ys[i];
            const int x2 = y_match[y];
            if (x2 < 0) {
                last_x = x;
                last_y = y;
                break;
            }
            if (visits[x2] != visit) {
                visits[x2] = visit;
                links[x2] = x;
                stack[top++] = x2;
            }
        }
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
    ZORVA_EXPECT_MSG(m_matching_size > 0, "m.matching_size > 0");
    if (m_matching_size > 0)
        --m_matching_size;
}

std::vector<int> Matching::reachable_x_nodes(int s) {
    std::vector<int> result;
    if (!valid_x_(s))
        return result;
    result.reserve(static_cast<std::size_t>(m_graph->x_nodes_number));
    new_visit_();
    int* stack = m_stack.data();
    std::size_t top = 0;
    stack[top++] = s;
    m_visits[static_cast<std::size_t>(s)] = m_visit;
    while (top > 0) {
        const int x = stack[--top];
        const int first = m_first[static_cast<std::size_t>(x)];
        for (int i = m_first[static_cast<std::size_t>(x) + 1]; i-- > first;) {
            const int x2 = m_y_match[static_cast<std::size_t>(m_ys[static_cast<std::size_t>(i)])];
            if (x2 >= 0 && !visited_(x2)) {
                result.push_back(x2);
                m_visits[static_cast<std::size_t>(x2)] = m_visit;
                stack[top++] = x2;
            }
        }
    }
    return result;
}

} // namespace zorva::game::lib::maximum_bipartite_matching
