// Picks k distinct indices out of n at random, every k-subset alike: a loading screen picks its
// pictures with it, the restore-places mini-game its places. It draws from the C library's
// generator (win::rand), whose results have 15 bits: for n above 32768 the residue r mod n cannot
// reach every value, and the choice is then slightly uneven.
#pragma once

#include <vector>

namespace zorva::game::lib {

// Strictly decreasing indices below n; one draw of the generator per index considered. Empty,
// with a soft check, when n is less than k.
std::vector<unsigned> choose_k_of_n(unsigned n, unsigned k);

} // namespace zorva::game::lib
