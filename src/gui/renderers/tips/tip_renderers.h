// The two hint effects that point at an object: stars bursting from its outline and the loupe
// over it. The object renderer decides which one a hint shows and asks these makers for it; a
// test of the object renderer may stand in for them.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Lumo {
class Image;
}
namespace zorva::game::logic {
class ShapeQuad;
}

namespace zorva::game::gui {

class BasicGameRenderer;
class GameDesktop;
class ObjRenderer;

// Empty when no burst can be made for the object renderer now: it is gone, or its current
// presentation gives no picture.
std::shared_ptr<BasicGameRenderer> create_tip_stars_renderer(GameDesktop& desktop,
                                                             std::weak_ptr<ObjRenderer> target,
                                                             const logic::ShapeQuad& params);
std::shared_ptr<BasicGameRenderer> create_tip_loupe_renderer(GameDesktop& desktop,
                                                             std::weak_ptr<ObjRenderer> target);
// A burst out of the outline picture at a fixed logic position: the local point is the screen
// point of the picture's corner, and the zone and plane let the burst follow the scene's moves.
// Empty without a picture.
std::shared_ptr<BasicGameRenderer>
create_tip_stars_renderer_at(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
                             std::int32_t zone_index, std::int32_t plane_index,
                             const math::Point2<float>& local_point, float alpha_factor);
// The box of the renderer's drawer is at most the loupe's captured fragment wide and high (the
// common skin's "menu/game/tip/loupe" "increasing_fragment_size", 128 by 128 by default and for
// a side below 1).
bool tip_loupe_fits(const ObjRenderer& renderer);

// What the makers answer while set: the tests of the object renderer and of the place renderer
// note the hint's requests through them.
struct TipRendererStandIns {
    std::function<std::shared_ptr<BasicGameRenderer>(GameDesktop&, std::weak_ptr<ObjRenderer>,
                                                     const logic::ShapeQuad&)>
        stars;
    std::function<std::shared_ptr<BasicGameRenderer>(GameDesktop&, std::weak_ptr<ObjRenderer>)>
        loupe;
    std::function<std::shared_ptr<BasicGameRenderer>(
        GameDesktop&, const std::shared_ptr<Lumo::Image>&, std::int32_t, std::int32_t,
        const math::Point2<float>&, float)>
        stars_at;
};
TipRendererStandIns& tip_renderer_stand_ins();

} // namespace zorva::game::gui
