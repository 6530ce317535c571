#include "lib/matching/maximum_bipartite_matching.h"

#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <limits>

// How a search is kept short without changing its answer.
//
// A search marks an x when it pushes it, runs until the stack is empty, and uses the free y found
// last. A node s on the stack has its turn only after everything above it has been searched, so
// its part of the search is what it reaches through x nodes still unmarked, less what the nodes
// above it reach (those are marked by then). The parts of the lowest nodes run last: the answer
// lies in the lowest part that holds an x with a free y in its list, and it is the free y of the
// last such x that this part's own search pops.
//
// So after the plain step on the top node, the nodes below it are settled from the bottom up.
// Each part is searched in the true order, and for every x it would push, whether the nodes above
// reach it decides whether it is theirs instead. The first part holding an x with a free y gives
// the answer and the rest of the search is skipped. When none does, those parts cannot change the
// answer, nothing searched later reaches them, and they are dropped; the top node is popped for
// the next round.
//
// Whether the nodes above reach u is asked by growing a breadth-first set forward from them in
// turn with a walk back from u over the lists that lead to it; in a well-connected graph they
// meet after a few dozen nodes. A list is read only up to its first free y from the end, where the
// search stops, and each x keeps that position (its cut) as pairs change. Once the set from above
// is complete, what the nodes above reach is known and small: they are searched plainly, and the
// settling goes on from the node below them. A search whose settling takes more steps than half
// the x nodes gives it up and finishes plainly. While the matching holds few pairs, a search is
// short anyway and is not settled.
//
// This needs every y that names an x to be that x's own; a search started from a matched x
// leaves its old y naming it, and from then on only the plain search is used. Dead nodes count as
// marked throughout: they reach no free y, so leaving them out changes no order of the others.

namespace zorva::game::lib::maximum_bipartite_matching {

namespace {

// Above every search stamp: an x marked so is never pushed.
constexpr unsigned k_dead = std::numeric_limits<unsigned>::max();

} // namespace

void Matching::set_graph(std::shared_ptr<Graph> graph) {
    m_graph = std::move(graph);
    m_matching_size = 0;
    if (!m_graph)
        return;
    const auto x_number = static_cast<std::size_t>(std::max(m_graph->x_nodes_number, 0));
    const auto y_number = static_cast<std::size_t>(std::max(m_graph->y_nodes_number, 0));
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
    m_nodes.assign(x_number, XNode{});
    m_named_first.clear();
    m_named_in.clear();
    m_visit = 0;
    m_any_dead = false;
    m_consistent = true;
    m_part_count = m_above_count = m_back_count = 0;
    m_stack.reserve(x_number + 1);
    m_reached.reserve(2 * x_number + 1);
    m_part_stack.reserve(x_number);
    m_above.reserve(x_number);
    m_back.reserve(x_number);
}

void Matching::name_holders_() {
    const std::size_t y_number = m_y_match.size();
    // Counted by y two places on, summed, then filled: each y's range ends where the next starts.
    m_named_first.assign(y_number + 2, 0);
    for (int y : m_ys)
        ++m_named_first[static_cast<std::size_t>(y) + 2];
    for (std::size_t y = 2; y < m_named_first.size(); ++y)
        m_named_first[y] += m_named_first[y - 1];
    m_named_in.resize(m_ys.size());
    for (std::size_t x = 0; x < m_nodes.size(); ++x)
        for (int p = m_first[x]; p < m_first[x + 1]; ++p) {
            int& slot =
                m_named_first[static_cast<std::size_t>(m_ys[static_cast<std::size_t>(p)]) + 1];
            m_named_in[static_cast<std::size_t>(slot++)] = Naming{static_cast<int>(x), p};
        }
    for (std::size_t x = 0; x < m_nodes.size(); ++x) {
        int p = m_first[x + 1];
        while (--p >= m_first[x] &&
               m_y_match[static_cast<std::size_t>(m_ys[static_cast<std::size_t>(p)])] >= 0) {
        }
        m_nodes[x].cut = p;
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
        for (XNode& node : m_nodes)
            if (node.visit != k_dead)
                node.visit = 0;
        m_visit = 1;
    }
}

unsigned Matching::next_mark_(unsigned XNode::*mark, unsigned& count) {
    if (++count == 0) {
        for (XNode& node : m_nodes)
            node.*mark = 0;
        count = 1;
    }
    return count;
}

void Matching::pop_(int x, int& last_x, int& last_y) {
    m_reached.push_back(x);
    const int* ys = m_ys.data();
    const int* y_match = m_y_match.data();
    XNode* nodes = m_nodes.data();
    const int first = m_first[static_cast<std::size_t>(x)];
    for (int p = m_first[static_cast<std::size_t>(x) + 1]; p-- > first;) {
        const int y = ys[p];
        const int x2 = y_match[y];
        if (x2 < 0) {
            last_x = x;
            last_y = y;
            return;
        }
        XNode& node = nodes[x2];
        if (node.visit < m_visit) {
            node.visit = m_visit;
            node.link = x;
            m_stack.push_back(x2);
        }
    }
}

bool Matching::find_augmenting_path(int a) {
    if (!valid_x_(a))
        return false;
    XNode& start = m_nodes[static_cast<std::size_t>(a)];
    // A dead start would search its closed set and find nothing, changing nothing.
    if (start.visit == k_dead)
        return false;
    new_visit_();
    start.visit = m_visit;
    start.link = a;
    const bool matched_start = m_x_match[static_cast<std::size_t>(a)] >= 0;
    m_stack.clear();
    m_reached.clear();
    int last_x = -1;
    int last_y = -1;
    pop_(a, last_x, last_y);
    bool settling = m_consistent && !matched_start && m_matching_size >= m_settling_pairs;
    if (settling && m_named_first.empty())
        name_holders_();
    m_budget = static_cast<long>(m_nodes.size() / 2) + 64;
    while (!m_stack.empty()) {
        if (settling && m_stack.size() > 1) {
            const Outcome settled = settle_lower_(last_x, last_y);
            if (settled == Outcome::Found)
                break;
            settling = settled != Outcome::GaveUp;
        }
        const int x = m_stack.back();
        m_stack.pop_back();
        pop_(x, last_x, last_y);
    }
    if (last_x < 0 || last_y < 0) {
        ZORVA_EXPECT_MSG((last_x >= 0) == (last_y >= 0),
                         "(x_node_last_index >= 0) == (y_node_last_index >= 0)");
        if (last_x < 0 && last_y < 0)
            mark_dead_();
        return false;
    }
    if (matched_start)
        m_consistent = false;
    ++m_matching_size;
    int x = last_x;
    int y = last_y;
    while (x != a) {
        const int px = m_nodes[static_cast<std::size_t>(x)].link;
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
    y_taken_(last_y);
    return true;
}

Matching::Outcome Matching::settle_lower_(int& last_x, int& last_y) {
    for (std::size_t i = 0; i + 1 < m_stack.size(); ++i) {
        start_above_(i);
        const Outcome part = search_part_(i, last_x, last_y);
        if (part != Outcome::Empty)
            return part;
    }
    const int top = m_stack.back();
    m_stack.assign(1, top);
    return Outcome::Empty;
}

Matching::Outcome Matching::search_part_(std::size_t i, int& last_x, int& last_y) {
    const int s = m_stack[i];
    const unsigned part = next_mark_(&XNode::part, m_part_count);
    m_nodes[static_cast<std::size_t>(s)].part = part;
    m_part_stack.assign(1, s);
    int found_x = -1;
    int found_y = -1;
    while (!m_part_stack.empty()) {
        if (m_above_complete) {
            while (m_stack.size() > i + 1) {
                const int x = m_stack.back();
                m_stack.pop_back();
                pop_(x, last_x, last_y);
            }
            m_stack.erase(m_stack.begin(), m_stack.begin() + static_cast<std::ptrdiff_t>(i));
            return Outcome::Above;
        }
        if (m_budget < 0)
            return Outcome::GaveUp;
        const int x = m_part_stack.back();
        m_part_stack.pop_back();
        --m_budget;
        m_reached.push_back(x);
        const int first = m_first[static_cast<std::size_t>(x)];
        for (int p = m_first[static_cast<std::size_t>(x) + 1]; p-- > first;) {
            const int y = m_ys[static_cast<std::size_t>(p)];
            const int x2 = m_y_match[static_cast<std::size_t>(y)];
            if (x2 < 0) {
                found_x = x;
                found_y = y;
                break;
            }
            XNode& node = m_nodes[static_cast<std::size_t>(x2)];
            if (node.visit >= m_visit || node.part == part || reached_from_above_(x2))
                continue;
            node.part = part;
            node.link = x;
            m_part_stack.push_back(x2);
        }
    }
    if (found_x < 0)
        return Outcome::Empty;
    last_x = found_x;
    last_y = found_y;
    return Outcome::Found;
}

void Matching::start_above_(std::size_t i) {
    m_above_mark = next_mark_(&XNode::above, m_above_count);
    m_above.clear();
    m_above_next = 0;
    m_above_complete = false;
    for (std::size_t j = m_stack.size(); j-- > i + 1;) {
        m_nodes[static_cast<std::size_t>(m_stack[j])].above = m_above_mark;
        m_above.push_back(m_stack[j]);
    }
}

bool Matching::reached_from_above_(int u) {
    if (m_nodes[static_cast<std::size_t>(u)].above == m_above_mark)
        return true;
    if (m_above_complete)
        return false;
    const unsigned walk = next_mark_(&XNode::back, m_back_count);
    m_nodes[static_cast<std::size_t>(u)].back = walk;
    m_back.assign(1, u);
    XNode* nodes = m_nodes.data();
    for (std::size_t next = 0; next < m_back.size();) {
        const int v = m_back[next++];
        --m_budget;
        // Only the partner of its own y can lead to v, and every x walked back is matched.
        const auto y = static_cast<std::size_t>(m_x_match[static_cast<std::size_t>(v)]);
        for (int k = m_named_first[y]; k < m_named_first[y + 1]; ++k) {
            const Naming naming = m_named_in[static_cast<std::size_t>(k)];
            XNode& w = nodes[naming.x];
            if (naming.position <= w.cut) // its search stops before reaching v
                continue;
            if (w.above == m_above_mark)
                return true;
            if (w.visit >= m_visit || w.back == walk ||
                m_x_match[static_cast<std::size_t>(naming.x)] < 0)
                continue;
            w.back = walk;
            m_back.push_back(naming.x);
        }
        if (grow_above_(walk))
            return true;
        if (m_above_complete)
            return nodes[u].above == m_above_mark;
    }
    return false;
}

bool Matching::grow_above_(unsigned walk) {
    const int f = m_above[m_above_next++];
    --m_budget;
    XNode* nodes = m_nodes.data();
    bool met = false;
    const int first = m_first[static_cast<std::size_t>(f)];
    for (int p = m_first[static_cast<std::size_t>(f) + 1]; p-- > first;) {
        const int x2 = m_y_match[static_cast<std::size_t>(m_ys[static_cast<std::size_t>(p)])];
        if (x2 < 0)
            break;
        XNode& node = nodes[x2];
        if (node.visit >= m_visit || node.above == m_above_mark)
            continue;
        node.above = m_above_mark;
        m_above.push_back(x2);
        met = met || node.back == walk;
    }
    m_above_complete = m_above_next == m_above.size();
    return met;
}

void Matching::y_taken_(int y) {
    if (m_named_first.empty())
        return;
    for (int k = m_named_first[static_cast<std::size_t>(y)];
         k < m_named_first[static_cast<std::size_t>(y) + 1]; ++k) {
        const Naming naming = m_named_in[static_cast<std::size_t>(k)];
        int& cut = m_nodes[static_cast<std::size_t>(naming.x)].cut;
        if (cut != naming.position)
            continue;
        const int first = m_first[static_cast<std::size_t>(naming.x)];
        while (--cut >= first &&
               m_y_match[static_cast<std::size_t>(m_ys[static_cast<std::size_t>(cut)])] >= 0) {
        }
    }
}

void Matching::y_freed_(int y) {
    if (static_cast<std::size_t>(y) + 2 > m_named_first.size())
        return;
    for (int k = m_named_first[static_cast<std::size_t>(y)];
         k < m_named_first[static_cast<std::size_t>(y) + 1]; ++k) {
        const Naming naming = m_named_in[static_cast<std::size_t>(k)];
        int& cut = m_nodes[static_cast<std::size_t>(naming.x)].cut;
        cut = std::max(cut, naming.position);
    }
}

void Matching::mark_dead_() {
    for (int x : m_reached)
        m_nodes[static_cast<std::size_t>(x)].visit = k_dead;
    m_any_dead = true;
}

void Matching::revive_dead_() {
    if (!m_any_dead)
        return;
    for (XNode& node : m_nodes)
        if (node.visit == k_dead)
            node.visit = 0;
    m_any_dead = false;
}

bool Matching::is_x_node_in_use(int x) const {
    return x >= 0 && static_cast<std::size_t>(x) < m_x_match.size() &&
           m_x_match[static_cast<std::size_t>(x)] >= 0;
}

void Matching::release_x_node(int x) {
    if (!is_x_node_in_use(x))
        return;
    int& y = m_x_match[static_cast<std::size_t>(x)];
    const int freed = y;
    m_y_match[static_cast<std::size_t>(freed)] = -1;
    y = -1;
    y_freed_(freed);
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
    m_stack.clear();
    m_stack.push_back(s);
    m_nodes[static_cast<std::size_t>(s)].visit = m_visit;
    while (!m_stack.empty()) {
        const int x = m_stack.back();
        m_stack.pop_back();
        for (int p = m_first[static_cast<std::size_t>(x) + 1];
             p-- > m_first[static_cast<std::size_t>(x)];) {
            const int x2 = m_y_match[static_cast<std::size_t>(m_ys[static_cast<std::size_t>(p)])];
            if (x2 >= 0 && x2 < x_number &&
                m_nodes[static_cast<std::size_t>(x2)].visit != m_visit) {
                result.push_back(x2);
                m_nodes[static_cast<std::size_t>(x2)].visit = m_visit;
                m_stack.push_back(x2);
            }
        }
    }
    return result;
}

} // namespace zorva::game::lib::maximum_bipartite_matching
