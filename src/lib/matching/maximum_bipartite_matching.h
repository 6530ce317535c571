// Maximum bipartite matching by augmenting paths: the level filling pairs objects with the places
// that can take them, and the restore-places mini-game pairs chosen positions with item
// positions. Which pairs are chosen among several maximum matchings follows from the search
// order: adjacency lists are scanned from their last entry, and the free y found last is used.
#pragma once

#include <memory>
#include <vector>

namespace zorva::game::lib::maximum_bipartite_matching {

// Filled by the caller: both node numbers, then one adjacency list per x node holding y indexes
// below y_nodes_number, in the order appended.
struct Graph {
    std::vector<std::vector<int>> adjacency;
    int x_nodes_number = 0;
    int y_nodes_number = 0;
};

class Matching {
public:
    Matching() = default;

    // Binds the graph once, right after construction: no pairs, every node free.
    void set_graph(std::shared_ptr<Graph> graph);
    // One augmenting search from every x node in increasing order.
    void run();
    // One augmenting step from x: true when a free y was reached and the path flipped. It does
    // not ask whether x is already matched.
    bool find_augmenting_path(int x);
    bool is_x_node_in_use(int x) const;
    unsigned matching_size() const { return m_matching_size; }
    // Frees x and its y, if x is matched.
    void release_x_node(int x);
    // The x nodes reached from s through the partners of its y nodes, depth first, each once, in
    // the order found; s itself is not listed.
    std::vector<int> reachable_x_nodes(int s);

private:
    friend struct MatchingTestAccess;

    // An x index the bound graph has; reported otherwise.
    bool valid_x_(int x) const;
    // Starts a search: no x is reached yet.
    void new_visit_();
    bool visited_(int x) const { return m_visits[static_cast<std::size_t>(x)] == m_visit; }

    std::shared_ptr<Graph> m_graph; // empty until set_graph
    unsigned m_matching_size = 0;   // the number of pairs
    std::vector<int> m_stack;       // room for the depth-first stack of x nodes, one per x
    std::vector<int> m_links;       // per x: the parent in a search
    std::vector<unsigned> m_visits; // per x: the search that last reached it
    unsigned m_visit = 0;           // the current search; a link counts only when it matches
    std::vector<int> m_x_match;     // per x: its y, or -1
    std::vector<int> m_y_match;     // per y: its x, or -1
    // The adjacency lists laid out one after another, each x's from m_first[x] up to
    // m_first[x + 1]: the searches walk them without chasing a pointer per node.
    std::vector<int> m_first;
    std::vector<int> m_ys;
};

} // namespace zorva::game::lib::maximum_bipartite_matching
