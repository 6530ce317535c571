// The pipe assembly's placement zones (the family's base, a box and a compound of zones): every
// loose pipe piece starts at a random point of a compound, each member chosen by its share of the
// area. The pipe settings own one compound; the classes go to and from the object streams under
// their own stream names.
#pragma once

#include "minigames/base/PlacementZone.h"
#include "zorva/factory/StreamName.h"

namespace zorva::pipe_move {

class Zone : public game::lib::PlacementZone {};

class ZoneBox final : public game::lib::BasicZoneBox<Zone> {};

class ZoneCompound final : public game::lib::BasicZoneCompound<Zone> {};

} // namespace zorva::pipe_move

ZORVA_STREAM_NAME(zorva::pipe_move::Zone, "class zorva::pipe_move::Zone");
ZORVA_STREAM_NAME(zorva::pipe_move::ZoneBox, "class zorva::pipe_move::ZoneBox");
ZORVA_STREAM_NAME(zorva::pipe_move::ZoneCompound, "class zorva::pipe_move::ZoneCompound");
