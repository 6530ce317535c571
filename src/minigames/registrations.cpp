// The mini-games' start-up registrations: the factories of the two placement-zone families, by
// which an object stream makes their boxes and compounds. Built as an object of its own and
// linked into every program that links the library: a static library's member that nothing
// names would be dropped with its factories.
#include "minigames/pipe_move/Zone.h"
#include "minigames/puzzle/Zone.h"
#include "zorva/factory/Factory.h"

namespace zorva {

namespace {

// Constructed in this order, destroyed in the reverse.
Factory<pipe_move::ZoneBox, 3> g_pipe_move_zone_box;
Factory<pipe_move::ZoneCompound, 3> g_pipe_move_zone_compound;
Factory<puzzle::ZoneBox, 3> g_puzzle_zone_box;
Factory<puzzle::ZoneCompound, 3> g_puzzle_zone_compound;

} // namespace

} // namespace zorva
