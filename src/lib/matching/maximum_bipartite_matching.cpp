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
    m_stack.reserve(x_number);
    m_links.reserve(x_number);
    if (m_x_match.size() < x_number)
        m_x_match.resize(x_number, -1);
    if (m_y_match.size() < y_number)
        m_y_match.resize(y_number, -1);
}

void Matching::run() {
    ZORVA_EXPECT_MSG(m_graph, "m.graph");
    if (!m_graph)
        return;
    for (int x = 0; x < m_graph->x_nodes_number; ++x)
        find_augmenting_path(x);
}

bool Matching::valid_x_(int x) const {
    const bool valid = m_graph && x >= 0 && x < m_graph->x_nodes_number &&
                       static_cast<std::size_t>(x) < m_graph->adjacency.size();
    ZORVA_EXPECT_MSG(valid, "x_node_index < m.graph->x_nodes_number");
    return valid;
}

bool Matching::find_augmenting_path(int a) {
    if (!valid_x_(a))
        return false;
    const std::vector<std::vector<int>>& adjacency = m_graph->adjacency;
    m_stack.clear();
    m_links.assign(static_cast<std::size_t>(m_graph->x_nodes_number), -1);
    m_stack.push_back(a);
    m_links[static_cast<std::size_t>(a)] = a;
    int last_x = -1;
    int last_y = -1;
    while (!m_stack.empty()) {
        const int x = m_stack.back();
        m_stack.pop_back();
        const std::vector<int>& ys = adjacency[static_cast<std::size_t>(x)];
        for (auto it = ys.rbegin(); it != ys.rend(); ++it) {
            const int x2 = m_y_match[static_cast<std::size_t>(*it)];
            if (x2 < 0) {
                last_x = x;
                last_y = *it;
                break;
            }
            if (m_links[static_cast<std::size_t>(x2)] < 0) {
                m_links[static_cast<std::size_t>(x2)] = x;
                m_stack.push_back(x2);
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
    const std::vector<std::vector<int>>& adjacency = m_graph->adjacency;
    result.reserve(static_cast<std::size_t>(m_graph->x_nodes_number));
    m_stack.clear();
    m_links.assign(static_cast<std::size_t>(m_graph->x_nodes_number), 0);
    m_stack.push_back(s);
    m_links[static_cast<std::size_t>(s)] = 1;
    while (!m_stack.empty()) {
        const int x = m_stack.back();
        m_stack.pop_back();
        const std::vector<int>& ys = adjacency[static_cast<std::size_t>(x)];
        for (auto it = ys.rbegin(); it != ys.rend(); ++it) {
            const int x2 = m_y_match[static_cast<std::size_t>(*it)];
            if (x2 >= 0 && m_links[static_cast<std::size_t>(x2)] == 0) {
                result.push_back(x2);
                m_links[static_cast<std::size_t>(x2)] = 1;
                m_stack.push_back(x2);
            }
        }
    }
    return result;
}

} // namespace zorva::game::lib::maximum_bipartite_matching
