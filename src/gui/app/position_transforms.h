// Where a level position lies on the logical screen: the level game's offset of the position's
// window plus its plane's placement of the local point; and where an object's picture is drawn
// for that position, its anchor taken off. The renderers and the level desktop draw with them.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>

namespace Lumo {
class Image;
}

namespace zorva {
class BasicStrDup;
}

namespace zorva::game::logic {
class Game;
class Position;
} // namespace zorva::game::logic

namespace zorva::game {

// An offset or plane index outside the game's lists is reported and its part counts as none.
math::Point2<float> position_to_screen(const logic::Game& game, const logic::Position& position);
math::Point2<float> position_to_screen(const logic::Game& game, std::int32_t offset_index,
                                       std::int32_t plane_index, const math::Point2<float>& point);
// The inverse of position_to_screen: the point in the position's window and plane that lies at
// the screen point.
math::Point2<float> screen_to_position(const logic::Game& game, const logic::Position& position,
                                       const math::Point2<float>& screen);
// The position's screen point plus the offset, less the anchor the object data keeps for the
// image key; the anchor is mirrored within the image as the position's picture is. Without an
// anchor for the key nothing is taken off.
math::Point2<float> object_image_screen_position(const logic::Game& game,
                                                 const logic::Position& position,
                                                 const Lumo::Image* image,
                                                 const BasicStrDup& image_key,
                                                 const math::Point2<float>& offset);

} // namespace zorva::game
