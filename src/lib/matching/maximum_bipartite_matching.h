// Maximum bipartite matching by augmenting paths: the level filling pairs objects with the places
// that can take them, and the restore-places mini-game pairs chosen positions with item
// positions. Which pairs are chosen among several maximum matchings follows from the search
// order: adjacency lists are scanned from their last entry, and the free y found last is used.
#pragma once

#include <cstddef>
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

    // A stack entry: the x to scan and the x that reached it.
    struct Entry {
        int x;
        int parent;
    };

    // An x index the bound graph has; reported otherwise.
    bool valid_x_(int x) const;
    // Starts a search: no x is reached yet.
    void new_visit_();
    // The whole search from a, until the stack is empty: the free y found last and its x, or
    // -1s. Rows of Stride entries each, or, for a Stride of 0, the rows by their offsets.
    template <int Stride>
    void search_(int a, int& last_x, int& last_y);
    // Every x reached by the failed search that has just ended can reach no free y: the
    // searches pass over them until a pair is released.
    void mark_dead_(std::size_t reached);
    void revive_dead_();

    std::shared_ptr<Graph> m_graph; // empty until set_graph
    unsigned m_matching_size = 0;   // the number of pairs
    std::vector<Entry> m_stack;     // room for the depth-first stack, one per x and a spare
    std::vector<int> m_links;       // per x: the parent in a search
    std::vector<int> m_reached;     // the x popped by the current search, in order
    // Per x, and one spare x: the search that last reached it, or k_dead.
    std::vector<unsigned> m_visits;
    unsigned m_visit = 0;       // the current search; a mark counts only when it matches
    bool m_any_dead = false;    // some x may be marked k_dead
    std::vector<int> m_x_match; // per x: its y, or -1
    std::vector<int> m_y_match; // per y: its x, or -1; then the spare y, held by the spare x
    // The adjacency lists laid out in one array. With a stride, list x fills the end of the
    // stride entries from x * stride, its front padded with the spare y: a fixed count per x
    // keeps the scan free of mispredicted loop ends. Without, list x runs from m_first[x] up to
    // m_first[x + 1].
    int m_stride = 0;
    std::vector<int> m_first;
    std::vector<int> m_ys;
};

} // namespace zorva::game::lib::maximum_bipartite_matching
