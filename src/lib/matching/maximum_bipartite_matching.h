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

    // How a part of the search, or the settling of the stack's lower nodes, ended.
    enum class Outcome {
        Empty,  // no x of the part has a free y; after settling, only the top node is stacked
        Found,  // the free y the whole search uses is found
        Above,  // the nodes above were searched plainly: the stack holds the settled node alone
        GaveUp, // the settling cost too much: the search goes on plainly from where it is
    };

    // The marks the searches leave on an x node, kept together so that a visit reads one place.
    struct XNode {
        unsigned visit = 0; // the search that pushed it, or k_dead
        int link = -1;      // the x whose list pushed it in that search
        // Its list as the search reads it ends here: the position in m_ys of the first free y
        // met from the list's end, or one before the list when it holds none.
        int cut = -1;
        unsigned above = 0; // the set of x nodes reached from above the part being searched
        unsigned back = 0;  // the walk back from an x asked about
        unsigned part = 0;  // the part search that pushed it
    };

    // Where a y is held: list x holds it at position.
    struct Naming {
        int x;
        int position;
    };

    // An x index the bound graph has; reported otherwise.
    bool valid_x_(int x) const;
    // Starts a search: no x is pushed yet.
    void new_visit_();
    // A fresh value for one of the nodes' marks; old values are cleared when the count wraps.
    unsigned next_mark_(unsigned XNode::*mark, unsigned& count);
    // Lists, for each y, the list positions that hold it, and each list's cut: needed only once
    // a search is settled.
    void name_holders_();
    // Pops x the plain way: pushes the partners of its y nodes not pushed yet, from the list's
    // end, up to its first free y, which becomes the last one found.
    void pop_(int x, int& last_x, int& last_y);
    // Settles the parts of the stacked nodes below the top, from the bottom up.
    Outcome settle_lower_(int& last_x, int& last_y);
    // Searches, in the true order, the part of the i-th stacked node: what it reaches through
    // unmarked x nodes that the nodes above it do not reach.
    Outcome search_part_(std::size_t i, int& last_x, int& last_y);
    // Seeds the set reached from above with the stacked nodes above the i-th.
    void start_above_(std::size_t i);
    // Whether the nodes above the part reach u through unmarked x nodes.
    bool reached_from_above_(int u);
    // Grows the set from above by one node's list: true when it meets the current walk back.
    bool grow_above_(unsigned walk);
    // Keep each list's cut when y is paired or freed.
    void y_taken_(int y);
    void y_freed_(int y);
    // Every x reached by the failed search that has just ended can reach no free y: the
    // searches pass over them until a pair is released.
    void mark_dead_();
    void revive_dead_();

    std::shared_ptr<Graph> m_graph; // empty until set_graph
    unsigned m_matching_size = 0;   // the number of pairs
    std::vector<int> m_x_match;     // per x: its y, or -1
    std::vector<int> m_y_match;     // per y: its x, or -1
    // The adjacency lists laid out in one array: list x runs from m_first[x] up to m_first[x + 1].
    std::vector<int> m_first;
    std::vector<int> m_ys;
    // For each y the list positions that hold it: from m_named_first[y] up to m_named_first[y + 1];
    // empty until a search is first settled.
    std::vector<int> m_named_first;
    std::vector<Naming> m_named_in;
    std::vector<XNode> m_nodes;
    unsigned m_visit = 0;    // the current search; a mark counts only when it matches
    bool m_any_dead = false; // some x may be marked k_dead
    // Every y that names an x is that x's own: false for good once a search from a matched x
    // has left its old y naming it, and then only the plain search is used.
    bool m_consistent = true;
    std::vector<int> m_stack;   // the depth-first stack; the stacked nodes being settled
    std::vector<int> m_reached; // the x popped by the current search
    long m_budget = 0;          // the settling steps the current search may still take
    // Searches are settled once the matching holds this many pairs: a search reaches at most one
    // x per pair besides its start, so below it the plain search is the shorter one.
    unsigned m_settling_pairs = 128;
    std::vector<int> m_part_stack; // the depth-first stack of a part search
    unsigned m_part_count = 0;     // the part marks handed out, as for the two below
    std::vector<int> m_above;      // the set from above, in the order reached
    std::size_t m_above_next = 0;  // its first node whose list is not read yet
    bool m_above_complete = false; // every node of it is read: it is all they reach
    unsigned m_above_mark = 0;     // the mark of its nodes
    unsigned m_above_count = 0;
    std::vector<int> m_back; // the walk back, in the order reached
    unsigned m_back_count = 0;
};

} // namespace zorva::game::lib::maximum_bipartite_matching
