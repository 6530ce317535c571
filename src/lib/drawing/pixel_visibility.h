// How visible the pixel under a point is in an animated picture (0 invisible … 255 fully
// visible), for hit tests on animations: objects, buttons and mini-game pieces ask it. The
// picture is drawn into a tiny image around the point and one pixel read: its alpha, or for
// additive drawing the mean of its colours.
#pragma once

#include "zorva/math/Point2.h"

namespace zorva::lumo {
class AnimationSpot;
namespace a3d {
class AnimationRender;
}
} // namespace zorva::lumo

namespace zorva::game::lib {

// 0 outside the spot's current frame.
unsigned pixel_visibility(lumo::AnimationSpot& spot, const math::Point2<float>& point);
// 0 without an animation or outside its screen box. The render is drawn once normally and once
// additively, the larger answer kept; its blend value is left as it was.
unsigned pixel_visibility(lumo::a3d::AnimationRender& render, const math::Point2<float>& point);

} // namespace zorva::game::lib
