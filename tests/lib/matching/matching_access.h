// Reads and sets the matching's state that no sequence of calls reaches, for the matching's
// tests.
#pragma once

#include "lib/matching/maximum_bipartite_matching.h"

#include <cstddef>

namespace zorva::game::lib::maximum_bipartite_matching {

struct MatchingTestAccess {
    static int x_match(const Matching& m, int x) { return m.m_x_match[std::size_t(x)]; }
    static int y_match(const Matching& m, int y) { return m.m_y_match[std::size_t(y)]; }
    static void set_size(Matching& m, unsigned size) { m.m_matching_size = size; }
    // From how many pairs on the searches are settled instead of searched plainly to the end.
    static void set_settling_pairs(Matching& m, unsigned pairs) { m.m_settling_pairs = pairs; }
};

} // namespace zorva::game::lib::maximum_bipartite_matching
