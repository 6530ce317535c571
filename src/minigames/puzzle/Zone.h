// The jigsaw's placement zones (the family's base, a box and a compound of boxes): the jigsaw
// draws the start of every loose piece from a compound of four boxes around its picture. The
// classes are serialisable under their own stream names, though the jigsaw never stores them.
#pragma once

#include "minigames/base/PlacementZone.h"
#include "zorva/factory/StreamName.h"

namespace zorva::puzzle {

class Zone : public game::lib::PlacementZone {};

class ZoneBox final : public game::lib::BasicZoneBox<Zone> {};

class ZoneCompound final : public game::lib::BasicZoneCompound<Zone> {};

} // namespace zorva::puzzle

ZORVA_STREAM_NAME(zorva::puzzle::Zone, "class zorva::puzzle::Zone");
ZORVA_STREAM_NAME(zorva::puzzle::ZoneBox, "class zorva::puzzle::ZoneBox");
ZORVA_STREAM_NAME(zorva::puzzle::ZoneCompound, "class zorva::puzzle::ZoneCompound");
